// The native program's own texts, in English in the source, each marked for translation and looked
// up in the program's catalogue of the player's language (po/*.po, olvan-update.mo beside the
// program). The texts that the update shows are not: they are the game's, in code page 932, and
// stay byte for byte in every language. Nor are the texts that scripts read (the lines of --list
// and the words of --check).
#pragma once

#include <libintl.h>

// The catalogue's name, the text domain.
inline constexpr char TextDomain[] = "olvan-update";

// A text of the program's own, in the player's language.
#define _(text) gettext(text)
// A text marked for translation where it is written, and translated where it is used.
#define N_(text) text
