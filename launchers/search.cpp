// A folder is looked at the same way whichever launcher names it: its user.reg read for the game's
// install folder, the executable looked for there as the update looks for it, and the copy handed
// to the prefixes found.
#include "launchers/search.h"

#include <sys/stat.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "launchers/found_prefix.h"
#include "launchers/paths.h"
#include "launchers/prefix_game.h"
#include "shared/folder_entries.h"
#include "shared/home_path.h"

namespace {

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

} // namespace

Search::Search(const char *home, FoundPrefixes *found) : home_(home), found_(found) {
    XdgFolder(data_, "XDG_DATA_HOME", home, ".local/share");
    XdgFolder(config_, "XDG_CONFIG_HOME", home, ".config");
}

void Search::LookAt(const char *folder, const Origin &origin) {
    char path[PATH_MAX];
    if (!ExpandHome(folder, home_, path, sizeof path) || path[0] != '/') return;
    KeepIfItHoldsTheGame(path, origin);
    char proton[PATH_MAX];
    if (FormatPath(proton, "%s/pfx", path)) KeepIfItHoldsTheGame(proton, origin);
}

void Search::LookInEach(const char *folder, Launcher launcher) {
    ForEachEntry(folder, [&](const char *name) {
        char path[PATH_MAX];
        if (FormatPath(path, "%s/%s", folder, name)) LookAt(path, {launcher, name});
        return true;
    });
}

void Search::KeepIfItHoldsTheGame(const char *path, const Origin &origin) {
    FoundPrefix &next = candidate_;
    if (!ReadGameFolder(path, next.installFolder, &next.folderEncoding) ||
        !realpath(path, next.path))
        return;
    next.executableThere = ExecutableIn(next.path, next.installFolder, next.folderEncoding);
    next.launcher = origin.launcher;
    // A name too long for the list is cut at a character's start.
    Utf8Prefix(origin.name ? origin.name : "", next.name, sizeof next.name);
    next.steam = origin.app ? origin.steam : -1;
    std::snprintf(next.app, sizeof next.app, "%s", origin.app ? origin.app : "");
    next.appInLibrary = origin.appInLibrary;
    // Proton locks pfx.lock beside the prefix while a game runs; Wine writes user.reg as it ends.
    char lock[PATH_MAX], hive[PATH_MAX];
    const time_t locked =
        origin.app && FormatPath(lock, "%s/../pfx.lock", next.path) ? ModifiedAt(lock) : 0;
    const time_t written = FormatPath(hive, "%s/user.reg", next.path) ? ModifiedAt(hive) : 0;
    next.lastUsed = locked > written ? locked : written;
    found_->Add(next);
}
