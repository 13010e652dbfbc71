// Which Wine prefix the native program patches.
#pragma once

// Chooses the prefix: the one named on the command line (null where none is), else $WINEPREFIX,
// else the one that the search finds. Where it finds several, the terminal lists them and asks
// which, and a box of SDL's says how to choose one; where it finds none, none is chosen and the
// update says that the game is not installed. False where the update is not to run: several were
// found and none was chosen.
bool ChoosePrefix(const char *named);

// Prints each prefix that the search finds, a tab, and the game's folder there, a line each.
void ListGamePrefixes();

// Chooses the prefix as ChoosePrefix does, but shows no box: where the search finds none or
// several, it says so on standard error, and chooses none. False then.
bool ChoosePrefixWithoutBoxes(const char *named);
