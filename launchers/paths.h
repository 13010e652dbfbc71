// What the search of every launcher does with paths: making them, asking what is there, the XDG
// folders, and the one rule of what makes a folder a Wine prefix.
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>

#include "shared/folder_entries.h"

// A path made with printf's format; false where it does not fit.
bool FormatPath(char (&path)[PATH_MAX], const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// The name of the file or folder at path: all after its last '/', or the whole of it.
inline const char *BaseName(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Walks up from path to the root, a folder at a time: path itself first, then the folder that holds
// it, and so on, until found(path) says that the one that path names is it; true then, with path
// naming it, else false.
template <typename Found> bool WalkUp(char (&path)[PATH_MAX], Found found) {
    for (;;) {
        if (found(static_cast<const char *>(path))) return true;
        char *slash = std::strrchr(path, '/');
        if (!slash || slash == path) return false;
        *slash = 0;
    }
}

// Whether a file or folder is at path (a link to one counts).
bool PathExists(const char *path);

// The folder of XDG's variable (XDG_DATA_HOME, XDG_CONFIG_HOME), else fallback below home
// (".local/share", ".config"); empty where it does not fit. A relative value counts as unset, as
// XDG base folders are absolute paths.
void XdgFolder(char (&path)[PATH_MAX], const char *variable, const char *home,
               const char *fallback);

// Calls visit(path) for each entry of folder whose name ends in tail, its path made.
template <typename Visit>
void ForEachFileEndingIn(const char *folder, const char *tail, Visit visit) {
    const size_t tailLength = std::strlen(tail);
    ForEachEntry(folder, [&](const char *name) {
        const size_t length = std::strlen(name);
        char path[PATH_MAX];
        if (length >= tailLength && std::strcmp(name + length - tailLength, tail) == 0 &&
            FormatPath(path, "%s/%s", folder, name))
            visit(static_cast<const char *>(path));
        return true;
    });
}

// Whether folder is a Wine prefix: it holds the current user's hive, user.reg, and drive C:, as
// Wine makes every prefix (and as Lutris tells one).
bool IsWinePrefix(const char *folder);

// The prefix that holds folder, a folder that a player chose: folder itself or the first folder
// above it that is a Wine prefix, resolved, in prefix; false where there is none.
bool FindPrefixAbove(const char *folder, char (&prefix)[PATH_MAX]);
