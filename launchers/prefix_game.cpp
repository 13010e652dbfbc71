#include "launchers/prefix_game.h"

#include <climits>
#include <cstddef>
#include <cstring>

#include "flow/game.h"
#include "launchers/paths.h"
#include "shared/characters.h"
#include "wine/cp932.h"
#include "wine/user_reg.h"
#include "wine/wine_paths.h"

bool ReadGameFolder(const char *prefix, char (&folder)[260]) {
    // As the update reads it: a value that fills the buffer without a zero names no folder.
    std::memset(folder, 0, sizeof folder);
    return ReadUserRegValue(prefix, GameKeyPath, GameValueName, folder, sizeof folder) &&
           std::memchr(folder, 0, sizeof folder) && folder[0] != 0;
}

bool PrefixHoldsGame(const char *prefix) {
    char folder[260];
    return ReadGameFolder(prefix, folder);
}

bool ExecutableIn(const char *prefix, const char *installFolder) {
    char path[260], unixPath[PATH_MAX];
    const char *backslash = TrailingBackslash(installFolder, Cp932IsLeadByte);
    const size_t length =
        backslash ? size_t(backslash - installFolder) : std::strlen(installFolder);
    if (length + sizeof ExecutableTail > sizeof path) return false;
    std::memcpy(path, installFolder, length);
    std::memcpy(path + length, ExecutableTail, sizeof ExecutableTail);
    return WinePathToUnix(prefix, path, unixPath, sizeof unixPath) && PathExists(unixPath);
}
