// The search's part for Bottles (launchers/bottles.cpp).
#pragma once

#include "launchers/search.h"

// Every bottle of Bottles, where it keeps them and where a placeholder names one, named by its
// Name.
void SearchBottles(Search &search);
