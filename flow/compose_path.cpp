#include <cstdint>
#include <cstring>

#include "flow/update.h"
#include "platform/platform.h"
#include "shared/characters.h"
#include "shared/path_limits.h"

uint32_t PathLimit() {
    return PlatformPathEncoding() == InCp932 ? Cp932PathRoom : PathRoom;
}

bool ComposePath(char *buffer, const char *folder, const char *tail) {
    const size_t folderLength = std::strlen(folder);
    const size_t tailLength = std::strlen(tail);
    if (folderLength + tailLength >= PathLimit()) return false;
    std::memmove(buffer, folder, folderLength);
    std::memcpy(buffer + folderLength, tail, tailLength + 1);
    return true;
}
