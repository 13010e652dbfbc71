// Lutris keeps a file for each game, games/SLUG-TIME.yml, in its configuration folder where that
// exists, else in its data folder (lutris/settings.py), the Flatpak's below its own folders. The
// game's prefix is "prefix" in the file's "game" section; where that is missing, Lutris finds the
// prefix by walking up from the game's executable (the wine runner's prefix_path, and find_prefix
// in lutris/util/wine/prefix.py). The file holds no name of the game: its name starts with the
// game's slug, which Lutris makes of the name (lutris/util/strings.py, slugify), and which names
// the game to the player here; the name itself is in Lutris's database.
#include "launchers/lutris.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "launchers/found_prefix.h"
#include "launchers/paths.h"
#include "launchers/search.h"
#include "launchers/yaml_file.h"
#include "shared/file_text.h"
#include "shared/home_path.h"

namespace {

// The prefix of the executable at exe: the first folder above it that is a prefix or holds one
// as prefix or pfx.
void PrefixAboveExecutable(Search &search, const char *exe, const char *slug) {
    // A path relative to a folder that only Lutris's database knows is passed over.
    char folder[PATH_MAX], candidate[PATH_MAX];
    if (!ExpandHome(exe, search.Home(), folder, sizeof folder) || folder[0] != '/') return;
    const bool found = WalkUp(folder, [&](const char *above) {
        for (const char *below : {"", "/prefix", "/pfx"})
            if (FormatPath(candidate, "%s%s", above, below) && IsWinePrefix(candidate)) return true;
        return false;
    });
    if (found) search.LookAt(candidate, {LauncherLutris, slug});
}

void SearchGames(Search &search, const char *games) {
    ForEachFileEndingIn(games, ".yml", [&](const char *path) {
        const FileText file(path, LauncherFileLimit);
        if (!file.Text()) return;
        // SLUG-TIME.yml: the slug is all before the last '-'.
        char slug[NAME_MAX + 1];
        const char *name = BaseName(path);
        const char *dash = std::strrchr(name, '-');
        std::snprintf(slug, sizeof slug, "%.*s", int(dash ? dash - name : std::strlen(name) - 4),
                      name);
        const YamlFile yaml(file.Text(), file.Size());
        if (const char *prefix = yaml.Scalar({"game", "prefix"}))
            search.LookAt(prefix, {LauncherLutris, slug});
        else if (const char *exe = yaml.Scalar({"game", "exe"}))
            PrefixAboveExecutable(search, exe, slug);
    });
}

} // namespace

void SearchLutris(Search &search) {
    char path[PATH_MAX];
    for (const char *home : {search.ConfigHome(), search.DataHome()})
        if (home && FormatPath(path, "%s/lutris/games", home)) SearchGames(search, path);
    for (const char *flatpak : {"config", "data"})
        if (FormatPath(path, "%s/.var/app/net.lutris.Lutris/%s/lutris/games", search.Home(),
                       flatpak))
            SearchGames(search, path);
}
