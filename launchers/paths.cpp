#include "launchers/paths.h"

#include <sys/stat.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool FormatPath(char (&path)[PATH_MAX], const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(path, sizeof path, format, arguments);
    va_end(arguments);
    return length > 0 && length < int(sizeof path);
}

bool PathExists(const char *path) {
    struct stat st;
    return stat(path, &st) == 0;
}

void XdgFolder(char (&path)[PATH_MAX], const char *variable, const char *home,
               const char *fallback) {
    const char *value = std::getenv(variable);
    const bool fits = value && value[0] == '/' ? FormatPath(path, "%s", value)
                                               : FormatPath(path, "%s/%s", home, fallback);
    if (!fits) path[0] = 0;
}

bool IsWinePrefix(const char *folder) {
    char hive[PATH_MAX], driveC[PATH_MAX];
    return FormatPath(hive, "%s/user.reg", folder) && FormatPath(driveC, "%s/drive_c", folder) &&
           PathExists(hive) && PathExists(driveC);
}

bool FindPrefixAbove(const char *folder, char (&prefix)[PATH_MAX]) {
    return realpath(folder, prefix) && WalkUp(prefix, IsWinePrefix);
}
