// The prefixes found, and the search of every place where launchers keep them.
#include "launchers/prefix_search.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "launchers/search.h"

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
    if (Compose(path, "%s/.wine", home)) search.Consider(path, {LauncherWine});
    const char *winetricks = std::getenv("WINE_PREFIXES");
    if (winetricks && winetricks[0] == '/')
        search.ConsiderEach(winetricks, LauncherWinetricks);
    else if (search.DataHome() && Compose(path, "%s/wineprefixes", search.DataHome()))
        search.ConsiderEach(path, LauncherWinetricks);
    SearchSteam(search);
    SearchLutris(search);
    SearchBottles(search);
    SearchHeroic(search);
    SearchFaugus(search);
    // umu-launcher's prefixes where no WINEPREFIX was given (umu_run.py: ~/Games/umu/GAMEID),
    // CrossOver's bottles, each a prefix (~/.cxoffice/BOTTLE), and PlayOnLinux's.
    const struct {
        const char *folder;
        Launcher launcher;
    } folders[] = {{"Games/umu", LauncherUmu},
                   {".cxoffice", LauncherCrossOver},
                   {".PlayOnLinux/wineprefix", LauncherPlayOnLinux}};
    for (const auto &where : folders)
        if (Compose(path, "%s/%s", home, where.folder)) search.ConsiderEach(path, where.launcher);
    // Last, what no launcher lists: the prefixes that the entries of Wine's menu builder name, and
    // the prefixes in the home (~/.wine32, ~/.wine-olvan).
    SearchWineMenu(search);
    SearchHome(search);
    found->Choose();
}
