// The Wine prefix that holds the game, once the program has chosen it.
#pragma once

// Chooses the prefix for the rest of the run: its folder, or null for none.
void SetWinePrefix(const char *folder);

// The prefix's folder, or null where none was chosen (or the chosen path was too long).
const char *WinePrefix();
