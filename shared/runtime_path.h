// Where the player's copies of the program meet: the runtime folder of the player's session
// ($XDG_RUNTIME_DIR), which only the player may enter; else /tmp, each name bearing the player's
// user ID, where whoever opens a file there checks that it is the player's.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

// The path of the program's file named what there: $XDG_RUNTIME_DIR/olvan-update.WHAT, else
// /tmp/olvan-update-UID.WHAT, in path (room bytes); false where it does not fit.
inline bool RuntimePath(const char *what, char *path, size_t room) {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    const int length =
        runtime && runtime[0] == '/'
            ? std::snprintf(path, room, "%s/olvan-update.%s", runtime, what)
            : std::snprintf(path, room, "/tmp/olvan-update-%u.%s", unsigned(getuid()), what);
    return length > 0 && size_t(length) < room;
}
