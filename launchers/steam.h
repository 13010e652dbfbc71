// The search's part for Steam (launchers/steam.cpp).
#pragma once

#include "launchers/search.h"

// Every prefix of Steam's Proton: each app's compatdata folder in each library of each Steam
// installation, named by the app's manifest.
void SearchSteam(Search &search);
