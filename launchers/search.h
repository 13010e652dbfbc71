// What the search of each launcher (launchers/*.cpp) shares: the home and the XDG folders, and the
// one way a folder that may be a prefix is taken.
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>

#include "launchers/prefix_search.h"
#include "shared/folder_entries.h"

// A path made with printf's format; false where it does not fit.
bool Compose(char (&path)[PATH_MAX], const char *format, ...) __attribute__((format(printf, 2, 3)));

// Whether a file or folder is at path (a link to one counts).
bool Exists(const char *path);

// Calls visit(path) for each entry of folder whose name ends in tail, its path composed.
template <typename Visit>
void ForEachFileEndingIn(const char *folder, const char *tail, Visit visit) {
    const size_t tailLength = std::strlen(tail);
    ForEachEntry(folder, [&](const char *name) {
        const size_t length = std::strlen(name);
        char path[PATH_MAX];
        if (length >= tailLength && std::strcmp(name + length - tailLength, tail) == 0 &&
            Compose(path, "%s/%s", folder, name))
            visit(static_cast<const char *>(path));
        return true;
    });
}

// How a folder came to be considered: the launcher whose files or folders lead to it, the game's
// name there (UTF-8) where the launcher keeps one, and, for a Steam app's compatdata folder, which
// Steam installation (an index of the search's own) and which app, and whether that library holds
// the app itself.
struct Origin {
    Launcher launcher;
    const char *name = nullptr;
    int steam = -1;
    const char *app = nullptr;
    bool appInLibrary = false;
};

class Search {
  public:
    Search(const char *home, FoundPrefixes *found);

    const char *Home() const { return home_; }
    // $XDG_DATA_HOME and $XDG_CONFIG_HOME, else ~/.local/share and ~/.config; null where the
    // path does not fit.
    const char *DataHome() const { return data_[0] ? data_ : nullptr; }
    const char *ConfigHome() const { return config_[0] ? config_ : nullptr; }

    // A folder that may be a prefix, or, as Proton keeps them, hold one in its pfx folder, found
    // by way of origin. A path that a launcher's file names may start with "~/"; one that is not
    // absolute is passed over.
    void Consider(const char *folder, const Origin &origin);
    // Each folder in folder, named by its name, as launchers keep a folder of prefixes.
    void ConsiderEach(const char *folder, Launcher launcher);

  private:
    void Take(const char *path, const Origin &origin);

    const char *home_;
    char data_[PATH_MAX];
    char config_[PATH_MAX];
    FoundPrefixes *found_;
    FoundPrefix candidate_;
};

// Each launcher's places, in launchers/<launcher>.cpp.
void SearchSteam(Search &search);
void SearchLutris(Search &search);
void SearchBottles(Search &search);
void SearchHeroic(Search &search);
void SearchFaugus(Search &search);
void SearchWineMenu(Search &search);
void SearchHome(Search &search);
