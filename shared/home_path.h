// A path that a player types, or a launcher's file holds, may start with "~" for the home folder,
// as a shell takes it: "~" alone or "~/..." (not "~name").
#pragma once

#include <cstddef>
#include <cstdio>

// path with home in place of its "~", or path as it is where it has none, in out (room bytes);
// false where a "~" has no home to stand for, or the path does not fit.
inline bool ExpandHome(const char *path, const char *home, char *out, size_t room) {
    const bool inHome = path[0] == '~' && (path[1] == '/' || path[1] == 0);
    if (inHome && (!home || !*home)) return false;
    const int length = inHome ? std::snprintf(out, room, "%s%s", home, path + 1)
                              : std::snprintf(out, room, "%s", path);
    return length >= 0 && size_t(length) < room;
}
