// The search's part for Faugus Launcher (launchers/faugus.cpp).
#pragma once

#include "launchers/search.h"

// The prefixes of Faugus Launcher's games and its folders of prefixes, named by the game's title.
void SearchFaugus(Search &search);
