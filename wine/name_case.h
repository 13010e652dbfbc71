// File names compared as Windows compares them: each UTF-16 unit upper-cased through a table, for
// every letter that has a case (the full-width Latin, Greek and Cyrillic letters of code page 932
// too), not only ASCII.
#pragma once

// Whether two names in UTF-8 name the same file to Windows. A name that is not UTF-8 matches only
// itself, byte for byte.
bool SameFileName(const char *a, const char *b);
