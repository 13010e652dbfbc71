// The search's part for Heroic (launchers/heroic.cpp).
#pragma once

#include "launchers/search.h"

// The prefixes of Heroic's games and its folders of prefixes, named by the game's appName.
void SearchHeroic(Search &search);
