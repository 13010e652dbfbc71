// Heroic keeps its settings in Electron's appData folder ($XDG_CONFIG_HOME/heroic, the Flatpak's
// below its own): config.json, whose defaultSettings set the prefix of games that take the
// default (winePrefix) and the folder where new prefixes go (defaultWinePrefixDir, formerly
// defaultWinePrefix), and GamesConfig/APPNAME.json, each game's winePrefix
// (src/backend/constants/paths.ts, config.ts, game_config.ts); a game's file is named by the
// game's name with its store (its appName). Its own folder of prefixes is ~/Games/Heroic/Prefixes,
// each game's in it or, in older versions, below its "default".
#include "launchers/heroic.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "launchers/found_prefix.h"
#include "launchers/json_file.h"
#include "launchers/path_visitor.h"
#include "launchers/paths.h"
#include "launchers/search.h"
#include "shared/file_text.h"

namespace {

// The prefixes that the values of key in a JSON file give: each a prefix, the game's where name
// is given, or a folder of them.
void ReadJson(Search &search, const char *path, const char *key, bool folderOfPrefixes,
              const char *name = nullptr) {
    const FileText file(path, LauncherFileLimit);
    if (!file.Text()) return;
    auto take = [&](const char *found, const char *) {
        if (folderOfPrefixes)
            search.LookInEach(found, LauncherHeroic);
        else
            search.LookAt(found, {LauncherHeroic, name});
    };
    VisitWith<decltype(take)> visitor(take);
    ReadJsonStrings(file.Text(), file.Size(), key, visitor);
}

void SearchSettings(Search &search, const char *folder) {
    char path[PATH_MAX];
    if (FormatPath(path, "%s/GamesConfig", folder)) {
        ForEachFileEndingIn(path, ".json", [&](const char *game) {
            // The appName: the file's name without ".json".
            char name[NAME_MAX + 1];
            const char *file = BaseName(game);
            std::snprintf(name, sizeof name, "%.*s", int(std::strlen(file) - 5), file);
            ReadJson(search, game, "winePrefix", false, name);
        });
    }
    if (FormatPath(path, "%s/config.json", folder)) {
        ReadJson(search, path, "winePrefix", false);
        ReadJson(search, path, "defaultWinePrefix", true);
        ReadJson(search, path, "defaultWinePrefixDir", true);
    }
}

} // namespace

void SearchHeroic(Search &search) {
    char path[PATH_MAX];
    for (const char *folder : {"Games/Heroic/Prefixes", "Games/Heroic/Prefixes/default"})
        if (FormatPath(path, "%s/%s", search.Home(), folder))
            search.LookInEach(path, LauncherHeroic);
    if (search.ConfigHome() && FormatPath(path, "%s/heroic", search.ConfigHome()))
        SearchSettings(search, path);
    if (FormatPath(path, "%s/.var/app/com.heroicgameslauncher.hgl/config/heroic", search.Home()))
        SearchSettings(search, path);
}
