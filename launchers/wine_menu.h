// The search's part for Wine's menu builder (launchers/wine_menu.cpp).
#pragma once

#include "launchers/search.h"

// The prefixes that the entries of Wine's menu builder name, in the menu and on the desktop, named
// by the entry's Name.
void SearchWineMenu(Search &search);
