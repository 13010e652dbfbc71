#include <cstdint>

#include "flow/game.h"
#include "flow/update.h"
#include "platform/platform.h"
#include "shared/characters.h"

char TargetPath[PathBufferSize];

int32_t LocateTarget(char *pathBuffer, char *folder) {
    // One backslash, the folder's last character: a trail byte of 0x5C (ソ is 0x83 0x5C) stays.
    if (const char *backslash = TrailingBackslash(folder, PlatformIsLeadByte))
        folder[backslash - folder] = 0;
    // A folder that leaves no room for the executable's name holds no executable: no ANSI path
    // that long can exist.
    if (!ComposePath(pathBuffer, folder, ExecutableTail)) return 0;
    return PlatformPathExists(pathBuffer) ? 1 : 0;
}
