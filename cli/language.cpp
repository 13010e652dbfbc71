#include "cli/language.h"

#include <libintl.h>

#include <climits>
#include <clocale>

#include "cli/beside_program.h"
#include "shared/translation.h"

void SpeakThePlayersLanguage(const char *started) {
    setlocale(LC_ALL, "");
    char catalogues[PATH_MAX];
    if (!BesideTheProgram(started, "share/locale", catalogues)) return;
    bindtextdomain(TextDomain, catalogues);
    // The texts go to the terminal and to the boxes in UTF-8, whatever the locale's code set.
    bind_textdomain_codeset(TextDomain, "UTF-8");
    textdomain(TextDomain);
}
