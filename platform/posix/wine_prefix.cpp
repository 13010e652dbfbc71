#include "platform/posix/wine_prefix.h"

#include <climits>
#include <cstdio>

#include "platform/platform.h"
#include "shared/characters.h"
#include "wine/wine_paths.h"

namespace {

char Prefix[PATH_MAX];
bool Chosen = false;
TextEncoding PathEncoding = InCp932;

} // namespace

void SetWinePrefix(const char *folder) {
    Chosen = folder && std::snprintf(Prefix, sizeof Prefix, "%s", folder) < int(sizeof Prefix) &&
             Prefix[0] != 0;
}

const char *WinePrefix() {
    return Chosen ? Prefix : nullptr;
}

void PlatformSetPathEncoding(TextEncoding encoding) {
    PathEncoding = encoding;
}

TextEncoding PlatformPathEncoding() {
    return PathEncoding;
}

bool UnixPathOf(const char *windowsPath, char (&unixPath)[PATH_MAX]) {
    const char *prefix = WinePrefix();
    return prefix && WinePathToUnix(prefix, windowsPath, PathEncoding, unixPath, sizeof unixPath);
}
