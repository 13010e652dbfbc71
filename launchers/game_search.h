// The whole search: every place where launchers keep Wine prefixes, for a player who does not
// know the path of theirs. The top of the launchers' room.
#pragma once

#include "launchers/found_prefix.h"

// Looks below $HOME where Wine, winetricks, Steam (every library of each of its installations),
// Lutris, Bottles, Heroic, umu-launcher, Faugus Launcher, CrossOver and PlayOnLinux keep prefixes,
// reading the launchers' own files as they write them, then in the prefixes that Wine's menu
// entries name and in the home's own folders, and keeps each prefix whose user.reg holds the game's
// key and value: the copies that a player would mean to patch (FoundPrefixes::KeepCopiesToPatch).
// It reads only those folders and files, starts nothing, and passes over whatever it cannot read.
void FindGamePrefixes(FoundPrefixes *found);
