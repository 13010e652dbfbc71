#include "cli/language.h"

#include <libintl.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "shared/translation.h"

namespace {

// The program's own file: as the kernel names it, else, without /proc (a bare chroot), as it was
// started by its path.
bool FindProgram(const char *started, char (&program)[PATH_MAX]) {
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) {
        program[length] = 0;
        return true;
    }
    return std::strchr(started, '/') && realpath(started, program);
}

} // namespace

void SpeakThePlayersLanguage(const char *started) {
    setlocale(LC_ALL, "");
    char program[PATH_MAX];
    if (!FindProgram(started, program)) return;
    // .../bin/olvan-update: .../share/locale
    char *slash = std::strrchr(program, '/');
    if (!slash) return;
    *slash = 0;
    slash = std::strrchr(program, '/');
    if (!slash) return;
    char catalogues[PATH_MAX];
    const size_t folder = size_t(slash - program);
    if (folder + sizeof "/share/locale" > sizeof catalogues) return;
    std::memcpy(catalogues, program, folder);
    std::strcpy(catalogues + folder, "/share/locale");
    bindtextdomain(TextDomain, catalogues);
    // The texts go to the terminal and to the boxes in UTF-8, whatever the locale's code set.
    bind_textdomain_codeset(TextDomain, "UTF-8");
    textdomain(TextDomain);
}
