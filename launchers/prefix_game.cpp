#include "launchers/prefix_game.h"

#include <climits>
#include <cstddef>
#include <cstring>

#include "flow/game.h"
#include "launchers/paths.h"
#include "shared/characters.h"
#include "shared/path_limits.h"
#include "wine/user_reg.h"
#include "wine/wine_paths.h"

bool ReadGameFolder(const char *prefix, char (&folder)[PathRoom], TextEncoding *encoding) {
    // As the update reads it: a value that fills the ANSI call's room without a zero names no
    // folder.
    std::memset(folder, 0, sizeof folder);
    return ReadUserRegValue(prefix, GameKeyPath, GameValueName, folder, Cp932PathRoom,
                            sizeof folder, encoding) &&
           NamesAFolder(folder, *encoding);
}

bool PrefixHoldsGame(const char *prefix) {
    char folder[PathRoom];
    TextEncoding encoding;
    return ReadGameFolder(prefix, folder, &encoding);
}

bool ExecutableIn(const char *prefix, const char *installFolder, TextEncoding encoding) {
    char path[PathRoom], unixPath[PATH_MAX];
    return ExecutablePathOf(installFolder, encoding, path) &&
           WinePathToUnix(prefix, path, encoding, unixPath, sizeof unixPath) &&
           PathExists(unixPath);
}
