// Which Wine prefix the native program patches.
#pragma once

// Chooses the prefix: the one named on the command line (null where none is), else $WINEPREFIX
// where it holds the game, else the one that the search finds, whose confirmation then names it.
// Where the search finds several, the player chooses one in a list; where it finds none, it says
// where it looked, and the player chooses the prefix, or a folder in it, by hand; where
// $WINEPREFIX holds no game, it says so first. False where the update is not to run: none was
// chosen.
bool ChoosePrefix(const char *named);

// Prints each prefix that the search finds, a tab, and the game's folder there, a line each.
void ListGamePrefixes();

// Chooses the prefix as ChoosePrefix does, but shows no box: where the search finds none or
// several, it says so on standard error, and chooses none. False then.
bool ChoosePrefixWithoutBoxes(const char *named);
