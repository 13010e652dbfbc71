// The search's state, which every launcher's search (launchers/<launcher>.h) adds to: the home and
// the XDG folders, and the one way a folder that may be a prefix is looked at and kept.
#pragma once

#include <climits>

#include "launchers/found_prefix.h"

// How a folder came to be looked at: the launcher whose files or folders lead to it, the game's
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

    // Looks at a folder that may be a prefix, or, as Proton keeps them, hold one in its pfx folder,
    // found by way of origin, and keeps each that holds the game. A path that a launcher's file
    // names may start with "~/"; one that is not absolute is passed over.
    void LookAt(const char *folder, const Origin &origin);
    // Looks at each folder in folder, named by its name, as launchers keep a folder of prefixes.
    void LookInEach(const char *folder, Launcher launcher);

  private:
    void KeepIfItHoldsTheGame(const char *path, const Origin &origin);

    const char *home_;
    char data_[PATH_MAX];
    char config_[PATH_MAX];
    FoundPrefixes *found_;
    FoundPrefix candidate_;
};
