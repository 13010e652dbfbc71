#include "cli/beside_program.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool BesideTheProgram(const char *started, const char *below, char (&path)[PATH_MAX]) {
    char program[PATH_MAX];
    if (!FindProgram(started, program)) return false;
    // .../bin/olvan-update: ...
    for (int level = 0; level < 2; level++) {
        char *slash = std::strrchr(program, '/');
        if (!slash) return false;
        *slash = 0;
    }
    const int length = std::snprintf(path, sizeof path, "%s/%s", program, below);
    return length > 0 && size_t(length) < sizeof path;
}
