// --check: whether the copy of the game in the chosen prefix is at version 1.04 already.
#pragma once

// Prints a line for each of the game's files, its path (as the update composes it, in UTF-8), a
// tab, and "1.04", "differs" or "absent"; writes nothing and shows no box. Returns the exit code:
// 0 where each installed file is at 1.04 (the executable, and the voice file where the voice data
// are installed), else 1, also where the game is not installed in the prefix; 4, printing no line,
// where this copy of the program is damaged (RunDamaged), as it cannot tell what 1.04 holds.
int CheckGameFiles();
