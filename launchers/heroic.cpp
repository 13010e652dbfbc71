// Heroic keeps its settings in Electron's appData folder ($XDG_CONFIG_HOME/heroic, the Flatpak's
// below its own): config.json, whose defaultSettings set the prefix of games that take the
// default (winePrefix) and the folder where new prefixes go (defaultWinePrefixDir, formerly
// defaultWinePrefix), and GamesConfig/APPNAME.json, each game's winePrefix
// (src/backend/constants/paths.ts, config.ts, game_config.ts). Its own folder of prefixes is
// ~/Games/Heroic/Prefixes, each game's in it or, in older versions, below its "default".
#include <climits>
#include <initializer_list>

#include "launchers/json_file.h"
#include "launchers/path_visitor.h"
#include "launchers/search.h"
#include "shared/mapped_file.h"

namespace {

// The prefixes that the values of key in a JSON file give: each a prefix, or a folder of them.
void ReadJson(Search &search, const char *path, const char *key, bool folderOfPrefixes) {
    const MappedFile file(path);
    if (!file.Text()) return;
    auto take = [&](const char *found) {
        if (folderOfPrefixes)
            search.ConsiderEach(found);
        else
            search.Consider(found);
    };
    VisitWith<decltype(take)> visitor(take);
    ReadJsonStrings(file.Text(), file.Size(), key, visitor);
}

void SearchSettings(Search &search, const char *folder) {
    char path[PATH_MAX];
    if (Compose(path, "%s/GamesConfig", folder)) {
        ForEachFileEndingIn(path, ".json",
                            [&](const char *game) { ReadJson(search, game, "winePrefix", false); });
    }
    if (Compose(path, "%s/config.json", folder)) {
        ReadJson(search, path, "winePrefix", false);
        ReadJson(search, path, "defaultWinePrefix", true);
        ReadJson(search, path, "defaultWinePrefixDir", true);
    }
}

} // namespace

void SearchHeroic(Search &search) {
    char path[PATH_MAX];
    for (const char *folder : {"Games/Heroic/Prefixes", "Games/Heroic/Prefixes/default"})
        if (Compose(path, "%s/%s", search.Home(), folder)) search.ConsiderEach(path);
    if (search.ConfigHome() && Compose(path, "%s/heroic", search.ConfigHome()))
        SearchSettings(search, path);
    if (Compose(path, "%s/.var/app/com.heroicgameslauncher.hgl/config/heroic", search.Home()))
        SearchSettings(search, path);
}
