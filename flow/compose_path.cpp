#include <cstdint>
#include <cstring>

#include "flow/game.h"
#include "flow/update.h"
#include "platform/platform.h"

uint32_t PathLimit() {
    return PathLimitOf(PlatformPathEncoding());
}

bool ComposePath(char *buffer, const char *folder, const char *tail) {
    return JoinPath(buffer, folder, std::strlen(folder), tail, PlatformPathEncoding());
}
