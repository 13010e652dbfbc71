#include "launchers/game_search.h"

#include <climits>
#include <cstdlib>

#include "launchers/bottles.h"
#include "launchers/faugus.h"
#include "launchers/found_prefix.h"
#include "launchers/heroic.h"
#include "launchers/home.h"
#include "launchers/lutris.h"
#include "launchers/paths.h"
#include "launchers/search.h"
#include "launchers/steam.h"
#include "launchers/wine_menu.h"

void FindGamePrefixes(FoundPrefixes *found) {
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') return;
    Search search(home, found);
    char path[PATH_MAX];

    // Wine's own; winetricks' (WINE_PREFIXES, else below the XDG data folder).
    if (FormatPath(path, "%s/.wine", home)) search.LookAt(path, {LauncherWine});
    const char *winetricks = std::getenv("WINE_PREFIXES");
    if (winetricks && winetricks[0] == '/')
        search.LookInEach(winetricks, LauncherWinetricks);
    else if (search.DataHome() && FormatPath(path, "%s/wineprefixes", search.DataHome()))
        search.LookInEach(path, LauncherWinetricks);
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
        if (FormatPath(path, "%s/%s", home, where.folder)) search.LookInEach(path, where.launcher);
    // Last, what no launcher lists: the prefixes that the entries of Wine's menu builder name, and
    // the prefixes in the home (~/.wine32, ~/.wine-olvan).
    SearchWineMenu(search);
    SearchHome(search);
    found->KeepCopiesToPatch();
}
