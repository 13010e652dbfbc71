// The search's part for Lutris (launchers/lutris.cpp).
#pragma once

#include "launchers/search.h"

// The prefixes of Lutris's games, as each game's file names them or as Lutris finds them from the
// game's executable, named by the game's slug.
void SearchLutris(Search &search);
