// Files of the prefix, through the paths that Wine would use for them.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "platform/posix/wine_prefix.h"
#include "shared/runtime_path.h"

namespace {

// What an error number says in the update's terms (platform/platform.h).
FileFailure FailureOf(int error) {
    switch (error) {
    case EINTR:
    case EAGAIN:
    case ENOMEM:
    case EMFILE:
    case ENFILE:
    case ETXTBSY:
        return FailedForNow;
    case EBUSY:
        return FailedBusy;
    case ENOSPC:
    case EDQUOT:
        return FailedNoRoom;
    case EACCES:
    case EPERM:
        return FailedRefused;
    case EXDEV:
        return FailedElsewhere;
    default:
        return FailedBroken;
    }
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

// Whether the folder that holds path is append-only (chattr +a): files may be made in it, but
// neither removed nor renamed.
bool AppendOnlyFolderOf(const char *path) {
    char folder[PATH_MAX];
    const char *slash = std::strrchr(path, '/');
    if (!slash || size_t(slash - path) >= sizeof folder) return false;
    const size_t length = slash == path ? 1 : size_t(slash - path);
    std::memcpy(folder, path, length);
    folder[length] = 0;
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    const bool appendOnly = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL);
    close(fd);
    return appendOnly;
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

// Copies the extended attributes of the file at from to the file open as to, as cp --preserve=all
// does: a POSIX ACL (system.posix_acl_access), the attributes of Wine's (user.DOSATTRIB), of Samba
// and of ntfs-3g (user.*), a security label. One that cannot be set (a name of root's, a label that
// the player may not give) is passed over, as cp passes it over.
void CopyAttributes(const char *from, int to) {
    static char names[65536], value[65536];
    const ssize_t length = listxattr(from, names, sizeof names);
    for (ssize_t at = 0; at < length; at += ssize_t(std::strlen(names + at)) + 1) {
        const ssize_t size = getxattr(from, names + at, value, sizeof value);
        if (size >= 0) fsetxattr(to, names + at, value, size_t(size), 0);
    }
}

} // namespace

bool PlatformPathExists(const char *path) {
    char unixPath[PATH_MAX];
    struct stat st;
    return UnixPathOf(path, unixPath) && stat(unixPath, &st) == 0;
}

bool PlatformMayReplace(const char *path) {
    char unixPath[PATH_MAX];
    // A path that leads nowhere leaves it to the new file to tell whether it can be made.
    if (!UnixPathOf(path, unixPath)) return true;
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

namespace {

// The lock of the game's files: a file where only the player's own programs meet
// (shared/runtime_path.h), named by the identity of the game's folder, so that two copies that
// patch the one game through two paths meet there, and no other user's program, nor anything but
// a copy of this one, can take it. flock holds it, and lets it go with a copy that ends however it
// ends; the copy that holds it writes its process ID into it, for one that waits to name.
int LockFile = -1;
char LockPath[PATH_MAX];

// Takes the lock without waiting: true where it is taken, or cannot be taken at all (the copy goes
// on without it, as it did without a lock file); false where another copy holds it.
bool TryLock(int fd) {
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno == EINTR) continue;
        return errno != EWOULDBLOCK;
    }
    char id[24];
    const int length = std::snprintf(id, sizeof id, "%d\n", int(getpid()));
    // Where it cannot be written, a copy that waits names no process.
    const bool written = ftruncate(fd, 0) == 0 && pwrite(fd, id, size_t(length), 0) == length;
    static_cast<void>(written);
    return true;
}

// The process ID that the copy that holds the lock wrote into it, or 0.
uint32_t Holder(int fd) {
    char id[24] = {};
    const ssize_t n = pread(fd, id, sizeof id - 1, 0);
    const long pid = n > 0 ? std::strtol(id, nullptr, 10) : 0;
    return pid > 0 ? uint32_t(pid) : 0;
}

} // namespace

bool PlatformLockGameFiles(const char *folder) {
    // The game's folder, where it is there, else the prefix's own folder.
    char unixPath[PATH_MAX];
    struct stat st;
    const bool found = (UnixPathOf(folder, unixPath) && stat(unixPath, &st) == 0) ||
                       (WinePrefix() && stat(WinePrefix(), &st) == 0);
    if (!found) return true;
    char name[64], path[PATH_MAX];
    std::snprintf(name, sizeof name, "game-%llx-%llx.lock",
                  static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    if (!RuntimePath(name, path, sizeof path)) return true;
    if (LockFile < 0 || std::strcmp(path, LockPath) != 0) {
        if (LockFile >= 0) close(LockFile);
        LockFile = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        std::strcpy(LockPath, path);
        // In /tmp, a file of another user's at the name says nothing of this player's copies.
        struct stat lock;
        if (LockFile >= 0 &&
            (fstat(LockFile, &lock) != 0 || lock.st_uid != getuid() || !S_ISREG(lock.st_mode))) {
            close(LockFile);
            LockFile = -1;
        }
    }
    if (LockFile < 0 || TryLock(LockFile)) return true;
    return PlatformWaitForOtherCopy(
        Holder(LockFile), [](void *fd) { return TryLock(*static_cast<int *>(fd)); }, &LockFile);
}

void PlatformUnlockGameFiles() {
    if (LockFile >= 0) flock(LockFile, LOCK_UN);
}

int32_t PlatformCreateNewFile(const char *path, FileFailure *failure) {
    *failure = FailedBroken;
    char unixPath[PATH_MAX];
    if (!UnixPathOf(path, unixPath)) return -1;
    // Whatever stands at the name goes first, by that name: a file of any owner that the folder
    // lets the player remove, a link or a hard link (its name alone), a FIFO, an empty folder. None
    // of them is opened or followed. What cannot be removed keeps the name from the new file.
    struct stat st;
    if (lstat(unixPath, &st) == 0 &&
        (S_ISDIR(st.st_mode) ? rmdir(unixPath) : unlink(unixPath)) != 0) {
        // A folder with files in it, a file that the folder keeps from the player (another's in a
        // folder with the sticky bit, or an immutable one), a mount: another name may do. A folder
        // that lets nothing be removed takes no new file either, and one that is append-only
        // takes new files but lets none be moved over the installed one.
        const int error = errno;
        *failure = error == EACCES || (error == EPERM && AppendOnlyFolderOf(unixPath))
                       ? FailedRefused
                   : error == ENOTEMPTY || error == EEXIST || error == EPERM || error == EBUSY ||
                           error == EISDIR || error == ENOTDIR
                       ? FailedTaken
                       : FailureOf(error);
        return -1;
    }
    const int fd = open(unixPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) *failure = FailureOf(errno);
    return fd;
}

int32_t PlatformOpenInPlace(const char *path) {
    char unixPath[PATH_MAX];
    if (!UnixPathOf(path, unixPath)) return -1;
    // Through no link to a file elsewhere, and held by no FIFO; read as well as written, for its
    // way back.
    const int fd =
        open(unixPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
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

int32_t PlatformReadPart(int32_t file, uint64_t offset, void *data, uint32_t size) {
    ssize_t n;
    while ((n = pread(file, data, size, off_t(offset))) < 0 && errno == EINTR) {
    }
    return n < 0 ? -1 : int32_t(n);
}

int32_t PlatformWritePart(int32_t file, uint64_t offset, const void *data, uint32_t size,
                          FileFailure *failure) {
    ssize_t n;
    while ((n = pwrite(file, data, size, off_t(offset))) < 0 && errno == EINTR) {
    }
    if (n > 0) return int32_t(n);
    *failure = n < 0 ? FailureOf(errno) : FailedNoRoom;
    return -1;
}

bool PlatformFileLength(int32_t file, uint64_t *length) {
    struct stat st;
    if (fstat(file, &st) != 0) return false;
    *length = uint64_t(st.st_size);
    return true;
}

bool PlatformFlushFile(int32_t file) {
    return fsync(file) == 0;
}

int32_t PlatformOpenToRead(const char *path, bool *missing) {
    char unixPath[PATH_MAX];
    struct stat st;
    *missing = !UnixPathOf(path, unixPath) || stat(unixPath, &st) != 0;
    if (*missing) return -1;
    // O_NONBLOCK keeps a FIFO from holding the open; only a plain file is read.
    const int fd = open(unixPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool PlatformGetTimes(int32_t file, TimesAsKept *times) {
    struct stat st;
    if (fstat(file, &st) != 0) return false;
    times->access = {int64_t(st.st_atim.tv_sec), uint32_t(st.st_atim.tv_nsec)};
    times->modification = {int64_t(st.st_mtim.tv_sec), uint32_t(st.st_mtim.tv_nsec)};
    return true;
}

bool PlatformSetTimes(int32_t file, const TimesAsKept *times) {
    const struct timespec instants[2] = {
        {time_t(times->access.seconds), long(times->access.nanoseconds)},
        {time_t(times->modification.seconds), long(times->modification.nanoseconds)}};
    return futimens(file, instants) == 0;
}

bool PlatformAbsolutePath(const char *path, char *out, uint32_t room) {
    // The file is there: its path with no link and no "..", from the root, whatever the prefix's
    // path was and wherever the run started.
    char unixPath[PATH_MAX], resolved[PATH_MAX];
    return UnixPathOf(path, unixPath) && realpath(unixPath, resolved) &&
           std::snprintf(out, room, "%s", resolved) < int(room);
}

int32_t PlatformOpenAbsolute(const char *absolutePath, bool *missing) {
    // Held by no FIFO, and through no link.
    const int fd = open(absolutePath, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    *missing = fd < 0 && errno == ENOENT;
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool PlatformFileIdentity(int32_t file, FileIdentity *identity) {
    struct stat st;
    if (fstat(file, &st) != 0) return false;
    *identity = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return true;
}

bool PlatformFinishFile(int32_t file, const TimesToStamp *times, const char *like) {
    char unixPath[PATH_MAX];
    struct stat installed;
    if (like && UnixPathOf(like, unixPath) && stat(unixPath, &installed) == 0) {
        // The installed file's owner and permissions, as writing over it kept them. Only root may
        // give a file away; elsewhere it stays the player's. The owner first: a change of owner
        // clears the set-user bits.
        const int givenAway = fchown(file, installed.st_uid, installed.st_gid);
        static_cast<void>(givenAway);
        fchmod(file, installed.st_mode & 07777);
        // Its ACL after its mode: an ACL sets the group's bits of the mode from its mask.
        CopyAttributes(unixPath, file);
    }
    if (times->accessTime >= 0 && times->modificationTime >= 0) {
        const struct timespec instants[2] = {{times->accessTime, 0}, {times->modificationTime, 0}};
        futimens(file, instants);
    }
    const bool synced = fsync(file) == 0;
    return close(file) == 0 && synced;
}

void PlatformCloseFile(int32_t file) {
    close(file);
}

bool PlatformReplaceFile(const char *from, const char *to, FileFailure *failure) {
    *failure = FailedBroken;
    char fromPath[PATH_MAX], toPath[PATH_MAX];
    // The mapping finds the installed file under the name that its folder holds for it.
    if (!UnixPathOf(from, fromPath) || !UnixPathOf(to, toPath)) return false;
    if (rename(fromPath, toPath) != 0) {
        *failure = FailureOf(errno);
        return false;
    }
    SyncFolderOf(toPath);
    return true;
}

bool PlatformRemoveFile(const char *path) {
    char unixPath[PATH_MAX];
    if (!UnixPathOf(path, unixPath) || unlink(unixPath) == 0 || errno == ENOENT) return true;
    struct stat st;
    return lstat(unixPath, &st) != 0;
}

void PlatformWait(uint32_t milliseconds) {
    struct timespec moment = {time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&moment, &moment) != 0 && errno == EINTR) {
    }
}

bool PlatformReserve(int32_t file, uint32_t size, FileFailure *failure) {
    // posix_fallocate allocates the blocks, and says so where the disk has no room for them,
    // without changing a byte that is there; a file system that cannot allocate ahead has glibc
    // write the blocks that are missing.
    const int error = size ? posix_fallocate(file, 0, off_t(size)) : 0;
    if (error == 0) return true;
    *failure = FailureOf(error);
    return false;
}

bool PlatformSetLength(int32_t file, uint64_t size) {
    return ftruncate(file, off_t(size)) == 0;
}

bool PlatformMakeFolder(const char *path) {
    char unixPath[PATH_MAX];
    return UnixPathOf(path, unixPath) && mkdir(unixPath, 0777) == 0;
}
