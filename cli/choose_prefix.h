// Which Wine prefix the native program patches, by the rule of cli/prefix_rule.h, with boxes or
// without.
#pragma once

// Chooses the prefix for the update, by the rule; named is the folder that --prefix names, or null.
// Where the player chooses, a list of the copies found, or, where none is found, a folder chooser
// after a box that says where the search looked; where $WINEPREFIX names a prefix without the game,
// the boxes say so first. The one copy found alone is named below the confirmation. False where
// the update is not to run: none was chosen.
bool ChoosePrefix(const char *named);

// Chooses the prefix by the same rule, but shows no box, for --check: where the player would
// choose, it says why on standard error, with the copies found, and chooses none. False then.
bool ChoosePrefixWithoutBoxes(const char *named);
