// File names compared as Windows compares them: each UTF-16 unit upper-cased through a table, for
// every letter that has a case (the full-width Latin, Greek and Cyrillic letters of code page 932
// too), not only ASCII.
#pragma once

#include <cstdint>

// Whether two names in UTF-8 name the same file to Windows. A name that is not UTF-8 matches only
// itself, byte for byte.
bool SameFileName(const char *a, const char *b);

// The upper case of a UTF-16 unit, as Windows upper-cases it in names.
uint16_t UpcaseUnit(uint16_t unit);
