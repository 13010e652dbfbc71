// Faugus Launcher keeps its games in games.json, a list whose entries name their prefixes by
// "prefix" and the games by "title": in $XDG_DATA_HOME/faugus-launcher since its move to the XDG
// folders, before that in $XDG_CONFIG_HOME/faugus-launcher (faugus/xdg_migration.py,
// faugus/launcher.py). Its own folder of prefixes is ~/Faugus (faugus/path_manager.py), and was
// $XDG_CONFIG_HOME/faugus-launcher/prefixes in its older versions.
#include "launchers/faugus.h"

#include <climits>
#include <initializer_list>

#include "launchers/found_prefix.h"
#include "launchers/json_file.h"
#include "launchers/path_visitor.h"
#include "launchers/paths.h"
#include "launchers/search.h"
#include "shared/file_text.h"

void SearchFaugus(Search &search) {
    char path[PATH_MAX];
    for (const char *home : {search.DataHome(), search.ConfigHome()}) {
        if (!home || !FormatPath(path, "%s/faugus-launcher/games.json", home)) continue;
        const FileText file(path, LauncherFileLimit);
        if (!file.Text()) continue;
        auto take = [&](const char *prefix, const char *title) {
            search.LookAt(prefix, {LauncherFaugus, title});
        };
        VisitWith<decltype(take)> visitor(take);
        ReadJsonStrings(file.Text(), file.Size(), "prefix", visitor, "title");
    }
    if (FormatPath(path, "%s/Faugus", search.Home())) search.LookInEach(path, LauncherFaugus);
    if (search.ConfigHome() && FormatPath(path, "%s/faugus-launcher/prefixes", search.ConfigHome()))
        search.LookInEach(path, LauncherFaugus);
}
