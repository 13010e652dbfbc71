// What a Wine prefix holds of the game: the install folder that its registry names, and whether the
// executable is there, each looked for as the update looks for it.
#pragma once

#include "shared/characters.h"
#include "shared/path_limits.h"

// The game's install folder that the user.reg of the prefix at prefix names, as the update reads
// it (in code page 932 where that holds it, else in UTF-8, as *encoding says), into folder; false
// where it names none.
bool ReadGameFolder(const char *prefix, char (&folder)[PathRoom], TextEncoding *encoding);

// Whether the user.reg of the prefix at prefix names an install folder of the game.
bool PrefixHoldsGame(const char *prefix);

// Whether the game's executable is in the install folder of the prefix, held as encoding says,
// looked for as the update looks for it: the folder without one trailing backslash, and the
// executable's name.
bool ExecutableIn(const char *prefix, const char *installFolder, TextEncoding encoding);
