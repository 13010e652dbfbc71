// Steam's Proton keeps a prefix for each app in steamapps/compatdata/APPID/pfx, in each library of
// each Steam installation. Where Steam is installed and how it names its libraries follow Valve's
// steam.sh and protontricks (protontricks/steam.py: find_steam_installations,
// get_steam_lib_paths).
#include "launchers/steam.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launchers/found_prefix.h"
#include "launchers/keyvalues.h"
#include "launchers/paths.h"
#include "launchers/search.h"
#include "shared/ascii.h"
#include "shared/file_text.h"
#include "shared/folder_entries.h"
#include "wine/name_case.h"

namespace {

constexpr char FlatpakSteam[] = ".var/app/com.valvesoftware.Steam/";

// Where Steam may be installed, below the data folder or the home.
struct Root {
    bool inData; // below $XDG_DATA_HOME, else below the home
    const char *below;
};
constexpr Root Roots[] = {
    {true, "Steam"},
    {false, ".steam/steam"},
    {false, ".steam/root"},
    {false, ".steam/debian-installation"},
    // The beta's own package, and the folders of the oldest clients.
    {false, ".steam/steambeta"},
    {true, "SteamBeta"},
    {false, "Steam"},
    {false, "SteamBeta"},
    // The Flatpak's, where its data folder is, and where a migrated one keeps it without the link.
    {false, ".var/app/com.valvesoftware.Steam/data/Steam"},
    {false, ".var/app/com.valvesoftware.Steam/.local/share/Steam"},
    // The Snap's, and where it is with the Snap's hidden-folder option.
    {false, "snap/steam/common/.local/share/Steam"},
    {false, ".snap/data/steam/common/.local/share/Steam"},
};
constexpr size_t RootCount = sizeof Roots / sizeof Roots[0];

// The path as it stands where it exists; else each name that is not there as written is the entry
// of its folder that matches it without regard to case, as Steam finds a library whose path was
// written in another case (protontricks 1.13.1; Lutris's fix_path_case).
bool ResolveCase(const char *path, char (&out)[PATH_MAX]) {
    if (path[0] != '/') return false;
    if (PathExists(path)) return FormatPath(out, "%s", path);
    size_t length = 0;
    out[0] = 0;
    for (const char *p = path; *p;) {
        while (*p == '/') p++;
        const char *name = p;
        while (*p && *p != '/') p++;
        if (p == name) break;
        char wanted[NAME_MAX + 1];
        if (size_t(p - name) > NAME_MAX) return false;
        std::memcpy(wanted, name, size_t(p - name));
        wanted[p - name] = 0;
        char next[PATH_MAX];
        if (!FormatPath(next, "%s/%s", out, wanted)) return false;
        if (!PathExists(next)) {
            bool matched = false;
            ForEachEntry(length ? out : "/", [&](const char *entry) {
                matched = SameFileName(entry, wanted) && FormatPath(next, "%s/%s", out, entry);
                return !matched;
            });
            if (!matched) return false;
        }
        std::memcpy(out, next, sizeof next);
        length = std::strlen(out);
    }
    return length > 0;
}

// Each steamapps folder of a library, in any letter case (SteamApps in older libraries).
template <typename Visit> void ForEachSteamApps(const char *library, Visit visit) {
    ForEachEntry(library, [&](const char *name) {
        char path[PATH_MAX];
        if (SameIgnoringAsciiCase(name, "steamapps") && FormatPath(path, "%s/%s", library, name))
            visit(static_cast<const char *>(path));
        return true;
    });
}

// The name of an app in its manifest: "AppState" { "appid" "4242" "name" "Olvan" ... }.
class AppName final : public KeyValuesVisitor {
  public:
    void Value(const char *const *keys, size_t count, const char *value) override {
        if (count == 2 && KeyIs(keys[0], "AppState") && KeyIs(keys[1], "name"))
            std::snprintf(name, sizeof name, "%s", value);
    }
    char name[sizeof(FoundPrefix::name)] = {};
};

// Whether the library holds the app itself, its manifest being in the library's steamapps; and
// then the app's name there, in name.
bool HoldsApp(const char *library, const char *app, AppName *name) {
    bool holds = false;
    ForEachSteamApps(library, [&](const char *steamapps) {
        char manifest[PATH_MAX];
        if (holds || !FormatPath(manifest, "%s/appmanifest_%s.acf", steamapps, app) ||
            !PathExists(manifest))
            return;
        holds = true;
        const FileText file(manifest, LauncherFileLimit);
        if (file.Text()) ReadKeyValues(file.Text(), file.Size(), *name);
    });
    return holds;
}

// Each app's compatdata folder in the library.
void SearchLibrary(Search &search, int steam, const char *path) {
    char library[PATH_MAX];
    if (!ResolveCase(path, library)) return;
    ForEachSteamApps(library, [&](const char *steamapps) {
        char compatdata[PATH_MAX];
        if (!FormatPath(compatdata, "%s/compatdata", steamapps)) return;
        ForEachEntry(compatdata, [&](const char *app) {
            char folder[PATH_MAX];
            AppName name;
            if (FormatPath(folder, "%s/%s", compatdata, app) &&
                std::strlen(app) < sizeof(FoundPrefix::app)) {
                const bool holds = HoldsApp(library, app, &name);
                search.LookAt(
                    folder, {LauncherSteam, name.name[0] ? name.name : nullptr, steam, app, holds});
            }
            return true;
        });
    });
}

bool IsNumber(const char *key) {
    if (!key || !*key) return false;
    for (const char *p = key; *p; p++)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// The libraries that a file of Steam's lists: libraryfolders.vdf in its newer form
// ("libraryfolders" { "1" { "path" "/games" ... } }) and its older one ("LibraryFolders" { "1"
// "/games" }), and the oldest clients' config.vdf ("InstallConfigStore" { "Software" { "Valve" {
// "Steam" { "BaseInstallFolder_1" "/games" } } } }).
template <typename Found> class LibraryFolders final : public KeyValuesVisitor {
  public:
    explicit LibraryFolders(Found found) : found_(found) {}

    void Value(const char *const *keys, size_t count, const char *value) override {
        const bool listed = count >= 2 && KeyIs(keys[0], "libraryfolders") && IsNumber(keys[1]) &&
                            (count == 2 || (count == 3 && KeyIs(keys[2], "path")));
        const bool configured = count == 5 && KeyIs(keys[0], "InstallConfigStore") &&
                                KeyIs(keys[1], "Software") && KeyIs(keys[2], "Valve") &&
                                KeyIs(keys[3], "Steam") && keys[4] && std::strlen(keys[4]) > 18 &&
                                SameIgnoringAsciiCase(keys[4], 18, "BaseInstallFolder_");
        if ((listed || configured) && value[0] == '/') found_(value);
    }

  private:
    Found found_;
};

// Steam installed at root: its own library, and the further ones that its files list.
void SearchRoot(Search &search, int steam, const char *root, bool flatpak) {
    SearchLibrary(search, steam, root);
    char inFlatpak[PATH_MAX];
    const bool mapsHome = flatpak && FormatPath(inFlatpak, "%s/.local/share/Steam", search.Home());
    auto library = [&](const char *path) {
        // ~/.local/share/Steam inside the Flatpak's sandbox is the Flatpak's own folder.
        SearchLibrary(search, steam, mapsHome && std::strcmp(path, inFlatpak) == 0 ? root : path);
    };
    LibraryFolders<decltype(library)> visitor(library);
    auto read = [&](const char *path) {
        const FileText file(path, LauncherFileLimit);
        if (file.Text()) ReadKeyValues(file.Text(), file.Size(), visitor);
    };
    ForEachSteamApps(root, [&](const char *steamapps) {
        char path[PATH_MAX];
        if (FormatPath(path, "%s/libraryfolders.vdf", steamapps)) read(path);
    });
    char path[PATH_MAX];
    if (FormatPath(path, "%s/config/libraryfolders.vdf", root)) read(path);
    if (FormatPath(path, "%s/config/config.vdf", root)) read(path);
}

} // namespace

void SearchSteam(Search &search) {
    // Each installation once, however many of its links lead to it.
    char seen[RootCount][PATH_MAX];
    size_t count = 0;
    for (const Root &where : Roots) {
        const char *base = where.inData ? search.DataHome() : search.Home();
        char path[PATH_MAX];
        if (!base || !FormatPath(path, "%s/%s", base, where.below) || !realpath(path, seen[count]))
            continue;
        bool again = false;
        for (size_t i = 0; i < count; i++) again = again || std::strcmp(seen[i], seen[count]) == 0;
        if (again) continue;
        const bool flatpak =
            !where.inData && std::strncmp(where.below, FlatpakSteam, sizeof FlatpakSteam - 1) == 0;
        SearchRoot(search, int(count), seen[count], flatpak);
        count++;
    }
}
