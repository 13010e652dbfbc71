#include "launchers/prefix_search.h"

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "flow/game.h"
#include "launchers/launcher_files.h"
#include "wine/folder_entries.h"
#include "wine/mapped_file.h"
#include "wine/user_reg.h"

namespace {

// Where the prefixes found go, and how many there are.
struct Results {
    FoundPrefix *found;
    size_t room;
    size_t count;
};

// A path made with printf's format; false where it does not fit.
bool Compose(char (&path)[PATH_MAX], const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(path, sizeof path, format, arguments);
    va_end(arguments);
    return length > 0 && length < int(sizeof path);
}

// The folder of XDG's variable, else home's folder below it (".local/share", ".config").
bool XdgFolder(char (&path)[PATH_MAX], const char *variable, const char *home,
               const char *fallback) {
    const char *value = std::getenv(variable);
    // A relative value counts as unset: XDG base folders are absolute paths.
    if (value && value[0] == '/') return Compose(path, "%s", value);
    return Compose(path, "%s/%s", home, fallback);
}

bool EndsWith(const char *text, const char *tail) {
    const size_t length = std::strlen(text), tailLength = std::strlen(tail);
    return length >= tailLength && std::strcmp(text + length - tailLength, tail) == 0;
}

class Search {
  public:
    Search(const char *home, Results *results) : home_(home), results_(results) {}

    // A folder that may be a prefix, or, as Proton keeps them, hold one in its pfx folder. A path
    // that a launcher's file names may start with "~/".
    void Consider(const char *folder) {
        char path[PATH_MAX];
        if (folder[0] == '~' && folder[1] == '/') {
            if (!Compose(path, "%s/%s", home_, folder + 2)) return;
            folder = path;
        }
        if (folder[0] != '/') return;
        Take(folder);
        char proton[PATH_MAX];
        if (Compose(proton, "%s/pfx", folder)) Take(proton);
    }

    // Each folder in folder.
    void ConsiderEach(const char *folder) {
        ForEachEntry(folder, [&](const char *name) {
            char path[PATH_MAX];
            if (Compose(path, "%s/%s", folder, name)) Consider(path);
            return true;
        });
    }

    // Steam's library at root (the one Steam is installed in, or one that it lists), each game's
    // prefix in steamapps/compatdata/APPID/pfx.
    void SteamLibrary(const char *root) {
        char compatdata[PATH_MAX];
        if (Compose(compatdata, "%s/steamapps/compatdata", root)) ConsiderEach(compatdata);
    }

    // Steam installed at root: its library, and the further ones that libraryfolders.vdf lists.
    void Steam(const char *root) {
        SteamLibrary(root);
        char vdf[PATH_MAX];
        if (!Compose(vdf, "%s/steamapps/libraryfolders.vdf", root)) return;
        const MappedFile file(vdf);
        if (!file.Text()) return;
        auto library = [&](const char *path) { SteamLibrary(path); };
        VisitWith<decltype(library)> visitor(library);
        ReadSteamLibraries(file.Text(), file.Size(), visitor);
    }

    // The prefix that each of Lutris's game files (*.yml) in folder names.
    void Lutris(const char *folder) {
        ForEachEntry(folder, [&](const char *name) {
            char path[PATH_MAX];
            if (!EndsWith(name, ".yml") || !Compose(path, "%s/%s", folder, name)) return true;
            const MappedFile file(path);
            if (!file.Text()) return true;
            auto prefix = [&](const char *found) { Consider(found); };
            VisitWith<decltype(prefix)> visitor(prefix);
            ReadLutrisPrefix(file.Text(), file.Size(), visitor);
            return true;
        });
    }

    // Heroic's configuration in folder: the prefix of each game's settings (GamesConfig/*.json),
    // and the default prefix and the folder of prefixes that config.json sets.
    void Heroic(const char *folder) {
        char games[PATH_MAX];
        if (Compose(games, "%s/GamesConfig", folder)) {
            ForEachEntry(games, [&](const char *name) {
                char path[PATH_MAX];
                if (EndsWith(name, ".json") && Compose(path, "%s/%s", games, name))
                    ReadJson(path, "winePrefix", false);
                return true;
            });
        }
        char config[PATH_MAX];
        if (Compose(config, "%s/config.json", folder)) {
            ReadJson(config, "winePrefix", false);
            ReadJson(config, "defaultWinePrefix", true);
        }
    }

  private:
    // The prefixes that the values of key name in a JSON file give: each a prefix, or a folder of
    // prefixes.
    void ReadJson(const char *path, const char *key, bool folderOfPrefixes) {
        const MappedFile file(path);
        if (!file.Text()) return;
        auto prefix = [&](const char *found) {
            if (folderOfPrefixes)
                ConsiderEach(found);
            else
                Consider(found);
        };
        VisitWith<decltype(prefix)> visitor(prefix);
        ReadJsonStrings(file.Text(), file.Size(), key, visitor);
    }

    // Keeps the prefix at path where its user.reg holds the game, once.
    void Take(const char *path) {
        FoundPrefix &next = candidate_;
        std::memset(next.installFolder, 0, sizeof next.installFolder);
        if (!ReadUserRegValue(path, GameKeyPath, GameValueName, next.installFolder,
                              sizeof next.installFolder) ||
            !std::memchr(next.installFolder, 0, sizeof next.installFolder) ||
            !realpath(path, next.path))
            return;
        for (size_t i = 0; i < results_->count && i < results_->room; i++)
            if (std::strcmp(results_->found[i].path, next.path) == 0) return;
        if (results_->count < results_->room)
            std::memcpy(&results_->found[results_->count], &next, sizeof next);
        results_->count++;
    }

    const char *home_;
    Results *results_;
    FoundPrefix candidate_;
};

} // namespace

size_t FindGamePrefixes(FoundPrefix *found, size_t room) {
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') return 0;
    Results results{found, room, 0};
    Search search(home, &results);
    char data[PATH_MAX], config[PATH_MAX], path[PATH_MAX];
    const bool haveData = XdgFolder(data, "XDG_DATA_HOME", home, ".local/share");
    const bool haveConfig = XdgFolder(config, "XDG_CONFIG_HOME", home, ".config");

    // Wine's own, and winetricks'.
    if (Compose(path, "%s/.wine", home)) search.Consider(path);
    if (haveData && Compose(path, "%s/wineprefixes", data)) search.ConsiderEach(path);
    // Steam's Proton, in every library: Steam's own folder, its link in ~/.steam, the Flatpak's.
    if (haveData && Compose(path, "%s/Steam", data)) search.Steam(path);
    if (Compose(path, "%s/.steam/steam", home)) search.Steam(path);
    if (Compose(path, "%s/.var/app/com.valvesoftware.Steam/data/Steam", home)) search.Steam(path);
    // Lutris, whose game files moved from its configuration to its data.
    if (haveConfig && Compose(path, "%s/lutris/games", config)) search.Lutris(path);
    if (haveData && Compose(path, "%s/lutris/games", data)) search.Lutris(path);
    // Bottles, and the Flatpak's.
    if (haveData && Compose(path, "%s/bottles/bottles", data)) search.ConsiderEach(path);
    if (Compose(path, "%s/.var/app/com.usebottles.bottles/data/bottles/bottles", home))
        search.ConsiderEach(path);
    // Heroic: its folder of prefixes (a folder for each game, lately below "default"), and what
    // its settings name, the Flatpak's too.
    if (Compose(path, "%s/Games/Heroic/Prefixes", home)) search.ConsiderEach(path);
    if (Compose(path, "%s/Games/Heroic/Prefixes/default", home)) search.ConsiderEach(path);
    if (haveConfig && Compose(path, "%s/heroic", config)) search.Heroic(path);
    if (Compose(path, "%s/.var/app/com.heroicgameslauncher.hgl/config/heroic", home))
        search.Heroic(path);
    // PlayOnLinux.
    if (Compose(path, "%s/.PlayOnLinux/wineprefix", home)) search.ConsiderEach(path);

    const size_t kept = results.count < room ? results.count : room;
    // In order of path, so that the numbers of a list stay the same from one run to the next.
    for (size_t i = 1; i < kept; i++)
        for (size_t j = i; j > 0 && std::strcmp(found[j - 1].path, found[j].path) > 0; j--) {
            FoundPrefix swap;
            std::memcpy(&swap, &found[j], sizeof swap);
            std::memcpy(&found[j], &found[j - 1], sizeof swap);
            std::memcpy(&found[j - 1], &swap, sizeof swap);
        }
    return kept;
}
