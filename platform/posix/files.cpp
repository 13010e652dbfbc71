// Files of the prefix, through the paths that Wine would use for them.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/wine_prefix.h"
#include "wine/wine_paths.h"

namespace {

// A path that cannot be mapped counts as missing.
bool Map(const char *path, char (&unixPath)[PATH_MAX]) {
    const char *prefix = WinePrefix();
    return prefix && WinePathToUnix(prefix, path, unixPath, sizeof unixPath);
}

// Wine shows a file without any write bit as read-only.
bool ReadOnly(const struct stat &st) {
    return (st.st_mode & 0222) == 0;
}

// Wine keeps a file's hidden (0x2) and system (0x4) attributes in its extended attribute
// user.DOSATTRIB, as "0x" and hex digits.
bool HiddenOrSystem(const char *unixPath) {
    char value[32];
    const ssize_t n = getxattr(unixPath, "user.DOSATTRIB", value, sizeof value - 1);
    if (n < 3 || value[0] != '0' || value[1] != 'x') return false;
    value[n] = 0;
    char *end = nullptr;
    const long attributes = std::strtol(value, &end, 16);
    return *end == 0 && (attributes & 0x6) != 0;
}

// Makes a change of the folder that holds path durable: a rename is written with the folder.
void SyncFolderOf(const char *path) {
    char folder[PATH_MAX];
    const char *slash = std::strrchr(path, '/');
    if (!slash) return;
    const size_t length = slash == path ? 1 : size_t(slash - path);
    std::memcpy(folder, path, length);
    folder[length] = 0;
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

bool PlatformPathExists(const char *path) {
    char unixPath[PATH_MAX];
    struct stat st;
    return Map(path, unixPath) && stat(unixPath, &st) == 0;
}

bool PlatformMayReplace(const char *path) {
    char unixPath[PATH_MAX];
    // A path that leads nowhere leaves it to the new file to tell whether it can be made.
    if (!Map(path, unixPath)) return true;
    struct stat st;
    if (stat(unixPath, &st) != 0) return true;
    // Root could write a read-only file, but Windows refuses it to everyone, and a hidden or
    // system file too; and a rename would replace what an open for writing refuses.
    if (!S_ISREG(st.st_mode) || ReadOnly(st) || HiddenOrSystem(unixPath)) return false;
    // Opened for writing without truncating it, and closed again. O_NONBLOCK keeps a FIFO from
    // holding the open; a plain file ignores it.
    const int fd = open(unixPath, O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    close(fd);
    return true;
}

int32_t PlatformCreateFile(const char *path) {
    char unixPath[PATH_MAX];
    if (!Map(path, unixPath)) return -1;
    const int fd = open(unixPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

int32_t PlatformWrite(int32_t file, const void *data, uint32_t size) {
    if (size == 0) return 0;
    const ssize_t written = write(file, data, size);
    return written < 0 ? -1 : int32_t(written);
}

bool PlatformCloseFile(int32_t file) {
    const bool synced = fsync(file) == 0;
    return close(file) == 0 && synced;
}

bool PlatformSetFileTimes(const char *path, const FileTimes *times) {
    char unixPath[PATH_MAX];
    if (times->accessTime < 0 || times->modificationTime < 0 || !Map(path, unixPath)) return false;
    const struct timespec instants[2] = {{times->accessTime, 0}, {times->modificationTime, 0}};
    return utimensat(AT_FDCWD, unixPath, instants, 0) == 0;
}

bool PlatformReplaceFile(const char *from, const char *to) {
    char fromPath[PATH_MAX], toPath[PATH_MAX];
    // The mapping finds the installed file under the name that its folder holds for it.
    if (!Map(from, fromPath) || !Map(to, toPath)) return false;
    struct stat installed;
    if (stat(toPath, &installed) == 0) {
        // The new file takes the installed one's permissions and owner, as writing over it kept
        // them. Only root may give a file away; elsewhere it stays the player's own.
        chmod(fromPath, installed.st_mode & 07777);
        const int givenAway = chown(fromPath, installed.st_uid, installed.st_gid);
        static_cast<void>(givenAway);
    }
    if (rename(fromPath, toPath) != 0) return false;
    SyncFolderOf(toPath);
    return true;
}

void PlatformRemoveFile(const char *path) {
    char unixPath[PATH_MAX];
    if (Map(path, unixPath)) unlink(unixPath);
}

bool PlatformMakeFolder(const char *path) {
    char unixPath[PATH_MAX];
    return Map(path, unixPath) && mkdir(unixPath, 0777) == 0;
}
