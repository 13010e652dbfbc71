#include "launchers/prefix_search.h"

#include <sys/stat.h>

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "flow/game.h"
#include "launchers/search.h"
#include "wine/cp932.h"
#include "wine/folder_entries.h"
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

time_t ModifiedAt(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 ? st.st_mtime : 0;
}

// Whether the executable is in the install folder of the prefix, looked for as the update looks
// for it: the folder without one trailing backslash, and the executable's name.
bool ExecutableIn(const char *prefix, const char *installFolder) {
    char path[260], unixPath[PATH_MAX];
    size_t length = std::strlen(installFolder);
    const char *last = nullptr;
    for (const char *p = installFolder; *p; p += Cp932IsLeadByte(uint8_t(*p)) && p[1] ? 2 : 1)
        last = p;
    if (last && *last == '\\') length--;
    if (length + sizeof ExecutableTail > sizeof path) return false;
    std::memcpy(path, installFolder, length);
    std::memcpy(path + length, ExecutableTail, sizeof ExecutableTail);
    return WinePathToUnix(prefix, path, unixPath, sizeof unixPath) && Exists(unixPath);
}

} // namespace

Search::Search(const char *home, FoundPrefixes *found) : home_(home), found_(found) {
    XdgFolder(data_, "XDG_DATA_HOME", home, ".local/share");
    XdgFolder(config_, "XDG_CONFIG_HOME", home, ".config");
}

void Search::Consider(const char *folder, int steam, const char *app, bool appInLibrary) {
    char path[PATH_MAX];
    if (folder[0] == '~' && folder[1] == '/') {
        if (!Compose(path, "%s/%s", home_, folder + 2)) return;
        folder = path;
    }
    if (folder[0] != '/') return;
    Take(folder, steam, app, appInLibrary);
    char proton[PATH_MAX];
    if (Compose(proton, "%s/pfx", folder)) Take(proton, steam, app, appInLibrary);
}

void Search::ConsiderEach(const char *folder) {
    ForEachEntry(folder, [&](const char *name) {
        char path[PATH_MAX];
        if (Compose(path, "%s/%s", folder, name)) Consider(path);
        return true;
    });
}

void Search::Take(const char *path, int steam, const char *app, bool appInLibrary) {
    FoundPrefix &next = candidate_;
    std::memset(next.installFolder, 0, sizeof next.installFolder);
    if (!ReadUserRegValue(path, GameKeyPath, GameValueName, next.installFolder,
                          sizeof next.installFolder) ||
        !std::memchr(next.installFolder, 0, sizeof next.installFolder) ||
        next.installFolder[0] == 0 || !realpath(path, next.path))
        return;
    next.executableThere = ExecutableIn(next.path, next.installFolder);
    next.steam = app ? steam : -1;
    std::snprintf(next.app, sizeof next.app, "%s", app ? app : "");
    next.appInLibrary = appInLibrary;
    // Proton locks pfx.lock beside the prefix while a game runs; Wine writes user.reg as it ends.
    char lock[PATH_MAX], hive[PATH_MAX];
    const time_t locked = app && Compose(lock, "%s/../pfx.lock", next.path) ? ModifiedAt(lock) : 0;
    const time_t written = Compose(hive, "%s/user.reg", next.path) ? ModifiedAt(hive) : 0;
    next.lastUsed = locked > written ? locked : written;
    found_->Add(next);
}

FoundPrefixes::~FoundPrefixes() {
    std::free(found_);
}

bool FoundPrefixes::Add(const FoundPrefix &prefix) {
    for (size_t i = 0; i < count_; i++)
        if (std::strcmp(found_[i].path, prefix.path) == 0) return true;
    if (count_ == room_) {
        const size_t room = room_ ? room_ * 2 : 8;
        void *grown = std::realloc(found_, room * sizeof *found_);
        if (!grown) return false;
        found_ = static_cast<FoundPrefix *>(grown);
        room_ = room;
    }
    std::memcpy(&found_[count_++], &prefix, sizeof prefix);
    return true;
}

void FoundPrefixes::Choose() {
    auto drop = [&](size_t i) {
        std::memmove(&found_[i], &found_[i + 1], (count_ - i - 1) * sizeof *found_);
        count_--;
    };
    // Of one Steam app's prefixes in several libraries of one Steam, the one that Steam uses:
    // the library that holds the app, else the one used last.
    for (size_t i = 0; i < count_; i++) {
        if (found_[i].steam < 0) continue;
        for (size_t j = i + 1; j < count_;) {
            const FoundPrefix &a = found_[i], &b = found_[j];
            if (b.steam != a.steam || std::strcmp(b.app, a.app) != 0) {
                j++;
                continue;
            }
            const bool keepB =
                b.appInLibrary != a.appInLibrary ? b.appInLibrary : b.lastUsed > a.lastUsed;
            if (keepB) std::memcpy(&found_[i], &found_[j], sizeof *found_);
            drop(j);
        }
    }
    // A prefix whose game folder is gone is no copy to patch, where there is one whose is not.
    bool anyThere = false;
    for (size_t i = 0; i < count_; i++) anyThere = anyThere || found_[i].executableThere;
    for (size_t i = 0; anyThere && i < count_;) {
        if (found_[i].executableThere)
            i++;
        else
            drop(i);
    }
    // In order of path, so that the numbers of a list stay the same from one run to the next.
    std::qsort(found_, count_, sizeof *found_, [](const void *a, const void *b) {
        return std::strcmp(static_cast<const FoundPrefix *>(a)->path,
                           static_cast<const FoundPrefix *>(b)->path);
    });
}

void FindGamePrefixes(FoundPrefixes *found) {
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') return;
    Search search(home, found);
    char path[PATH_MAX];

    // Wine's own; winetricks' (WINE_PREFIXES, else below the XDG data folder).
    if (Compose(path, "%s/.wine", home)) search.Consider(path);
    const char *winetricks = std::getenv("WINE_PREFIXES");
    if (winetricks && winetricks[0] == '/')
        search.ConsiderEach(winetricks);
    else if (search.DataHome() && Compose(path, "%s/wineprefixes", search.DataHome()))
        search.ConsiderEach(path);
    SearchSteam(search);
    SearchLutris(search);
    SearchBottles(search);
    SearchHeroic(search);
    SearchFaugus(search);
    // umu-launcher's prefixes where no WINEPREFIX was given (umu_run.py: ~/Games/umu/GAMEID),
    // CrossOver's bottles, each a prefix (~/.cxoffice/BOTTLE), and PlayOnLinux's.
    for (const char *folder : {"Games/umu", ".cxoffice", ".PlayOnLinux/wineprefix"})
        if (Compose(path, "%s/%s", home, folder)) search.ConsiderEach(path);
    found->Choose();
}
