// The one way a folder that may be a prefix is taken, whichever launcher names it: its user.reg
// read for the game's install folder, the executable looked for there as the update looks for it,
// and the copy handed to the prefixes found.
#include "launchers/search.h"

#include <sys/stat.h>

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "flow/game.h"
#include "launchers/prefix_search.h"
#include "shared/characters.h"
#include "shared/folder_entries.h"
#include "wine/cp932.h"
#include "wine/user_reg.h"
#include "wine/wine_paths.h"

bool Compose(char (&path)[PATH_MAX], const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(path, sizeof path, format, arguments);
    va_end(arguments);
    return length > 0 && length < int(sizeof path);
}

bool Exists(const char *path) {
    struct stat st;
    return stat(path, &st) == 0;
}

namespace {

// The folder of XDG's variable, else home's folder below it (".local/share", ".config"); empty
// where it does not fit.
void XdgFolder(char (&path)[PATH_MAX], const char *variable, const char *home,
               const char *fallback) {
    const char *value = std::getenv(variable);
    // XDG base folders are absolute paths: a relative value counts as unset.
    const bool fits = value && value[0] == '/' ? Compose(path, "%s", value)
                                               : Compose(path, "%s/%s", home, fallback);
    if (!fits) path[0] = 0;
}

// Copies as much of text into out, which has room bytes, as fits whole characters of UTF-8.
void Utf8Prefix(const char *text, char *out, size_t room) {
    size_t length = std::strlen(text);
    if (length >= room) {
        length = room - 1;
        while (length > 0 && (uint8_t(text[length]) & 0xC0) == 0x80) length--;
    }
    std::memcpy(out, text, length);
    out[length] = 0;
}

time_t ModifiedAt(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 ? st.st_mtime : 0;
}

// Whether the executable is in the install folder of the prefix, looked for as the update looks
// for it: the folder without one trailing backslash, and the executable's name.
bool ExecutableIn(const char *prefix, const char *installFolder) {
    char path[260], unixPath[PATH_MAX];
    const char *backslash = TrailingBackslash(installFolder, Cp932IsLeadByte);
    const size_t length =
        backslash ? size_t(backslash - installFolder) : std::strlen(installFolder);
    if (length + sizeof ExecutableTail > sizeof path) return false;
    std::memcpy(path, installFolder, length);
    std::memcpy(path + length, ExecutableTail, sizeof ExecutableTail);
    return WinePathToUnix(prefix, path, unixPath, sizeof unixPath) && Exists(unixPath);
}

} // namespace

bool PrefixHoldsGame(const char *folder) {
    char installFolder[260] = {};
    return ReadUserRegValue(folder, GameKeyPath, GameValueName, installFolder,
                            sizeof installFolder) &&
           std::memchr(installFolder, 0, sizeof installFolder) && installFolder[0] != 0;
}

bool FindPrefixAbove(const char *folder, char (&prefix)[PATH_MAX]) {
    if (!realpath(folder, prefix)) return false;
    for (;;) {
        char hive[PATH_MAX], driveC[PATH_MAX];
        if (Compose(hive, "%s/user.reg", prefix) && Compose(driveC, "%s/drive_c", prefix) &&
            Exists(hive) && Exists(driveC))
            return true;
        char *slash = std::strrchr(prefix, '/');
        if (!slash || slash == prefix) return false;
        *slash = 0;
    }
}

Search::Search(const char *home, FoundPrefixes *found) : home_(home), found_(found) {
    XdgFolder(data_, "XDG_DATA_HOME", home, ".local/share");
    XdgFolder(config_, "XDG_CONFIG_HOME", home, ".config");
}

void Search::Consider(const char *folder, const Origin &origin) {
    char path[PATH_MAX];
    if (folder[0] == '~' && folder[1] == '/') {
        if (!Compose(path, "%s/%s", home_, folder + 2)) return;
        folder = path;
    }
    if (folder[0] != '/') return;
    Take(folder, origin);
    char proton[PATH_MAX];
    if (Compose(proton, "%s/pfx", folder)) Take(proton, origin);
}

void Search::ConsiderEach(const char *folder, Launcher launcher) {
    ForEachEntry(folder, [&](const char *name) {
        char path[PATH_MAX];
        if (Compose(path, "%s/%s", folder, name)) Consider(path, {launcher, name});
        return true;
    });
}

void Search::Take(const char *path, const Origin &origin) {
    FoundPrefix &next = candidate_;
    std::memset(next.installFolder, 0, sizeof next.installFolder);
    if (!ReadUserRegValue(path, GameKeyPath, GameValueName, next.installFolder,
                          sizeof next.installFolder) ||
        !std::memchr(next.installFolder, 0, sizeof next.installFolder) ||
        next.installFolder[0] == 0 || !realpath(path, next.path))
        return;
    next.executableThere = ExecutableIn(next.path, next.installFolder);
    next.launcher = origin.launcher;
    // A name too long for the list is cut at a character's start.
    Utf8Prefix(origin.name ? origin.name : "", next.name, sizeof next.name);
    next.steam = origin.app ? origin.steam : -1;
    std::snprintf(next.app, sizeof next.app, "%s", origin.app ? origin.app : "");
    next.appInLibrary = origin.appInLibrary;
    // Proton locks pfx.lock beside the prefix while a game runs; Wine writes user.reg as it ends.
    char lock[PATH_MAX], hive[PATH_MAX];
    const time_t locked =
        origin.app && Compose(lock, "%s/../pfx.lock", next.path) ? ModifiedAt(lock) : 0;
    const time_t written = Compose(hive, "%s/user.reg", next.path) ? ModifiedAt(hive) : 0;
    next.lastUsed = locked > written ? locked : written;
    found_->Add(next);
}
