#include <cstdint>

#include "flow/game.h"
#include "flow/update.h"
#include "platform/platform.h"
#include "shared/characters.h"
#include "shared/path_limits.h"

char TargetPath[PathRoom];

int32_t LocateTarget(char *pathBuffer, char *folder) {
    // One backslash, the folder's last character, goes for the rest of the run (flow/game.h).
    folder[TrimmedLength(folder, PlatformPathEncoding())] = 0;
    // A folder that leaves no room for the executable's name holds no executable: no path that
    // long can be reached, in code page 932 as a Japanese Windows's ANSI calls reach it.
    if (!ComposePath(pathBuffer, folder, ExecutableTail)) return 0;
    return PlatformPathExists(pathBuffer) ? 1 : 0;
}
