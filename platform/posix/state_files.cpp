// The program's state files (platform/platform.h) in the player's state folder: $XDG_STATE_HOME
// /olvan-update, else ~/.local/state/olvan-update. A file is held by an exclusive lock (flock)
// while a copy of the program has it open, which goes with the copy however it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "shared/folder_entries.h"

namespace {

char Folder[PATH_MAX];

// The state folder, made where it is missing and make says so (its parents too, as XDG's are);
// false where it cannot be had, or is not there.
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
    struct stat st;
    if (!make) return stat(Folder, &st) == 0;
    for (char *slash = std::strchr(Folder + 1, '/');; slash = std::strchr(slash + 1, '/')) {
        if (slash) *slash = 0;
        const bool made = mkdir(Folder, 0700) == 0 || errno == EEXIST;
        if (slash) *slash = '/';
        if (!made) return false;
        if (!slash) return true;
    }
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

int32_t PlatformOpenStateFile(const char *name, bool create, FileFailure *failure) {
    *failure = FailedRefused;
    char path[PATH_MAX];
    if (!StateFolder(create) || !StatePath(name, path)) return -1;
    const int fd = open(path, O_RDWR | (create ? O_CREAT : 0) | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *failure = errno == ENOSPC || errno == EDQUOT ? FailedNoRoom : FailedRefused;
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *failure = FailedForNow;
        close(fd);
        return -1;
    }
    if (create) SyncFolder();
    return fd;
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
