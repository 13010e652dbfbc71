// The search's part for the home (launchers/home.cpp).
#pragma once

#include "launchers/search.h"

// The folders of the home that are Wine prefixes (~/.wine32, ~/.wine-olvan), named by the folder.
void SearchHome(Search &search);
