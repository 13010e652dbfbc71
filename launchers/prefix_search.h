// Finding the Wine prefixes that hold the game, where launchers keep them, for a player who does
// not know the path of theirs.
#pragma once

#include <climits>
#include <cstddef>

struct FoundPrefix {
    char path[PATH_MAX];     // resolved: each prefix is found once, however it is reached
    char installFolder[260]; // the game's DataDir there, in code page 932
};

// Looks below $HOME in the places where Wine, winetricks, Steam (every library that its
// libraryfolders.vdf lists), Lutris, Bottles, Heroic and PlayOnLinux keep prefixes (a prefix of
// Proton's in its pfx folder), $XDG_DATA_HOME and $XDG_CONFIG_HOME moving the folders that follow
// them, and keeps each prefix whose user.reg holds the game's key and value. It reads only those
// folders and the launchers' files that name prefixes, starts nothing, and passes over whatever it
// cannot read. Returns how many it found (the first room of them, in order of path).
size_t FindGamePrefixes(FoundPrefix *found, size_t room);
