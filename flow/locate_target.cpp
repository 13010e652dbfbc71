#include <cstdint>

#include "flow/game.h"
#include "flow/update.h"
#include "platform/platform.h"

char TargetPath[PathBufferSize];

namespace {

// The folder's last character, where it is a backslash: a folder whose name ends in a character
// with the trail byte 0x5C (ソ is 0x83 0x5C) keeps it.
char *TrailingBackslash(char *folder) {
    char *last = const_cast<char *>(LastCharacter(folder));
    return last && *last == '\\' ? last : nullptr;
}

} // namespace

int32_t LocateTarget(char *pathBuffer, char *folder) {
    if (char *backslash = TrailingBackslash(folder)) *backslash = 0;
    // A folder that leaves no room for the executable's name holds no executable: no ANSI path
    // that long can exist.
    if (!ComposePath(pathBuffer, folder, ExecutableTail)) return 0;
    return PlatformPathExists(pathBuffer) ? 1 : 0;
}
