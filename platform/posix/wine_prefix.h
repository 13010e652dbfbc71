// The Wine prefix that holds the game, once the program has chosen it.
#pragma once

#include <climits>

// Chooses the prefix for the rest of the run: its folder, or null for none.
void SetWinePrefix(const char *folder);

// The prefix's folder, or null where none was chosen (or the chosen path was too long).
const char *WinePrefix();

// The Unix path that Wine would use for windowsPath, held as PlatformPathEncoding says, in the
// chosen prefix; false where none is chosen or the path cannot be mapped, which counts as missing.
bool UnixPathOf(const char *windowsPath, char (&unixPath)[PATH_MAX]);
