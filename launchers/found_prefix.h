// The copies of the game that the search finds, each a Wine prefix whose registry holds the game's
// install folder: who keeps it, what it holds, and the list of them. The bottom of the launchers'
// room: every other file of it may use these, and these use none of them.
#pragma once

#include <climits>
#include <cstddef>
#include <ctime>

#include "shared/characters.h"
#include "shared/path_limits.h"

// Who keeps a prefix: the launcher whose files or folders led the search to it first.
enum Launcher : int {
    LauncherWine,        // ~/.wine
    LauncherWinetricks,  // winetricks' folder of prefixes
    LauncherSteam,       // Steam's Proton
    LauncherLutris,      //
    LauncherBottles,     //
    LauncherHeroic,      //
    LauncherUmu,         // umu-launcher
    LauncherFaugus,      // Faugus Launcher
    LauncherCrossOver,   //
    LauncherPlayOnLinux, //
    LauncherWineMenu,    // an entry that Wine's menu builder wrote, in the menu or on the desktop
    LauncherHome,        // a folder of the home that is a prefix
};

struct FoundPrefix {
    char path[PATH_MAX];          // resolved: each prefix is found once, however it is reached
    char installFolder[PathRoom]; // the game's DataDir there, in code page 932 or in UTF-8,
    TextEncoding folderEncoding;  // as this says (shared/path_limits.h)
    bool executableThere;         // whether the game's executable is in that folder
    Launcher launcher;
    char name[256]; // the game's name with that launcher (UTF-8), where it keeps one, else empty
    // Where Steam's Proton keeps it: which Steam (an index of the search's own) and for which
    // app, else -1 and none; whether that library holds the app itself; and when the prefix was
    // last used, as its pfx.lock or its user.reg tells.
    int steam = -1;
    char app[32] = {};
    bool appInLibrary = false;
    time_t lastUsed = 0;
};

// The prefixes that the search keeps, as many as it finds, in order of path.
class FoundPrefixes {
  public:
    FoundPrefixes() = default;
    ~FoundPrefixes();
    FoundPrefixes(const FoundPrefixes &) = delete;
    FoundPrefixes &operator=(const FoundPrefixes &) = delete;

    size_t Count() const { return count_; }
    const FoundPrefix &operator[](size_t i) const { return found_[i]; }

    // A prefix more, unless its path is there already; false where no memory is left.
    bool Add(const FoundPrefix &prefix);
    // Keeps the copies that a player would mean to patch, in order of path: of one Steam app's
    // prefixes in several libraries of one Steam, the one that Steam uses (the library that holds
    // the app, else the one used last); and, where the game's executable is in some of the
    // copies, only those.
    void KeepCopiesToPatch();

  private:
    FoundPrefix *found_ = nullptr;
    size_t count_ = 0;
    size_t room_ = 0;
};
