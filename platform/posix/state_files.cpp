// The program's state files (platform/platform.h) in the player's state folder: $XDG_STATE_HOME
// /olvan-update, else ~/.local/state/olvan-update, where it is the player's alone. A file is held
// by an exclusive lock (flock) while a copy of the program has it open, which goes with the copy
// however it ends; it keeps the lock through a new name, and loses its name before the lock.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/platform.h"
#include "shared/folder_entries.h"

namespace {

char Folder[PATH_MAX];

// Makes the folder at path, just made, durable: its own entries, and its entry in the folder that
// holds it.
void SyncMade(const char *path) {
    char above[PATH_MAX];
    if (std::snprintf(above, sizeof above, "%s/..", path) >= int(sizeof above)) return;
    for (const char *folder : {path, static_cast<const char *>(above)}) {
        const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        fsync(fd);
        close(fd);
    }
}

// Whether the folder at path is the player's alone: a folder (not a link to one), the player's,
// that no one else may write; and in a folder that lets no one else move it away (the player's or
// root's, that others may not write, or that keeps each entry to its owner, as /tmp does).
bool ThePlayersAlone(const char *path) {
    struct stat st, above;
    char parent[PATH_MAX];
    if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 022) != 0 ||
        std::snprintf(parent, sizeof parent, "%s/..", path) >= int(sizeof parent) ||
        stat(parent, &above) != 0)
        return false;
    const bool othersMayMove = (above.st_mode & 022) != 0 && !(above.st_mode & S_ISVTX);
    return (above.st_uid == getuid() || above.st_uid == 0) && !othersMayMove;
}

// The state folder, made where it is missing and make says so (its parents too, as XDG's are, each
// one made flushed with the folder above it); false where it cannot be had, is not there, or is
// not the player's alone.
bool StateFolder(bool make) {
    const char *state = std::getenv("XDG_STATE_HOME");
    const char *home = std::getenv("HOME");
    // A relative XDG folder counts as unset.
    int length;
    if (state && state[0] == '/')
        length = std::snprintf(Folder, sizeof Folder, "%s/olvan-update", state);
    else if (home && home[0] == '/')
        length = std::snprintf(Folder, sizeof Folder, "%s/.local/state/olvan-update", home);
    else
        return false;
    if (length < 0 || size_t(length) >= sizeof Folder) return false;
    if (make) {
        for (char *slash = std::strchr(Folder + 1, '/');; slash = std::strchr(slash + 1, '/')) {
            if (slash) *slash = 0;
            const bool made = mkdir(Folder, 0700) == 0;
            if (made) SyncMade(Folder);
            if (slash) *slash = '/';
            if (!made && errno != EEXIST) return false;
            if (!slash) break;
        }
    }
    return ThePlayersAlone(Folder);
}

bool StatePath(const char *name, char (&path)[PATH_MAX]) {
    return std::snprintf(path, sizeof path, "%s/%s", Folder, name) < int(sizeof path);
}

// A new name in the folder, or one gone from it, is durable too.
void SyncFolder() {
    const int fd = open(Folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

bool PlatformStateIsSafe(StateFault *fault, char *folder, uint32_t room) {
    const bool ours = StateFolder(true);
    if (std::snprintf(folder, room, "%s", Folder) >= int(room)) folder[0] = 0;
    // A file system in memory loses its files with the computer's power.
    struct statfs fs;
    *fault = StateNotThePlayers;
    if (!ours || statfs(Folder, &fs) != 0) return false;
    *fault = StateInMemory;
    return fs.f_type != TMPFS_MAGIC && fs.f_type != RAMFS_MAGIC;
}

namespace {

// Opens the state file at path and holds it: -1 where it is not there, or another copy holds it.
int OpenHeld(const char *path, int flags) {
    const int fd = open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC | flags, 0600);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    // Removed by the copy that held it just before: no state file any more.
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_nlink == 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int32_t PlatformCreateStateFile(const char *name, FileFailure *failure) {
    *failure = FailedRefused;
    char path[PATH_MAX];
    if (!StateFolder(true) || !StatePath(name, path)) return -1;
    const int fd = OpenHeld(path, O_CREAT | O_EXCL);
    if (fd < 0) {
        *failure = errno == ENOSPC || errno == EDQUOT        ? FailedNoRoom
                   : errno == EEXIST || errno == EWOULDBLOCK ? FailedForNow
                                                             : FailedRefused;
        return -1;
    }
    SyncFolder();
    return fd;
}

int32_t PlatformOpenStateFile(const char *name) {
    char path[PATH_MAX];
    if (!StateFolder(false) || !StatePath(name, path)) return -1;
    return OpenHeld(path, 0);
}

bool PlatformNameStateFile(int32_t, const char *from, const char *to) {
    char fromPath[PATH_MAX], toPath[PATH_MAX];
    if (!StatePath(from, fromPath) || !StatePath(to, toPath)) return false;
    // Never over another: a file system that cannot rename so takes a second link, then loses the
    // first name.
    bool named = renameat2(AT_FDCWD, fromPath, AT_FDCWD, toPath, RENAME_NOREPLACE) == 0;
    if (!named && errno == EINVAL) named = link(fromPath, toPath) == 0 && unlink(fromPath) == 0;
    if (named) SyncFolder();
    return named;
}

bool PlatformRemoveStateFile(int32_t file, const char *name) {
    // Removed while it is still held, so that no other copy opens it in between.
    char path[PATH_MAX];
    const bool removed = StatePath(name, path) && (unlink(path) == 0 || errno == ENOENT);
    if (removed) SyncFolder();
    close(file);
    return removed;
}

void PlatformForEachStateFile(const char *start, void (*visit)(const char *name, void *context),
                              void *context) {
    if (!StateFolder(false)) return;
    const size_t length = std::strlen(start);
    ForEachEntry(Folder, [&](const char *name) {
        if (std::strncmp(name, start, length) == 0) visit(name, context);
        return true;
    });
}
