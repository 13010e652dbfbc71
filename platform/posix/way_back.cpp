// The way back of a file written over in place (platform/platform.h): its bytes and times, kept in
// the player's state folder ($XDG_STATE_HOME/olvan-update, else ~/.local/state/olvan-update), a
// file way-back-HASH for each file, HASH being of the file's Unix path. A way back is written
// whole and made durable before the first byte of the file changes, and removed once the write
// is flushed; one that is there at the start of a run was left by a run that ended half-way. Its
// file is locked (flock) while a run keeps it, so that another copy of the program passes it over.
//
//   "OLVAN WAY BACK 1", the length of the path, the path, the file's last-access and last-write
//   times, its length, and its bytes.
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
#include <ctime>

#include "platform/platform.h"
#include "platform/posix/wine_prefix.h"
#include "shared/folder_entries.h"

namespace {

constexpr char Magic[16] = {'O', 'L', 'V', 'A', 'N', ' ', 'W', 'A',
                            'Y', ' ', 'B', 'A', 'C', 'K', ' ', '1'};

struct Header {
    char magic[16];
    uint64_t pathLength;
    int64_t accessSeconds, accessNanoseconds;
    int64_t modificationSeconds, modificationNanoseconds;
    uint64_t length;
};

char Folder[PATH_MAX];
char KeptPath[PATH_MAX];
int Kept = -1; // the way back that this run keeps, locked
char Chunk[65536];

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

void SyncFolder() {
    const int fd = open(Folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// FNV-1a, 64 bits.
uint64_t HashOf(const char *text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char *p = text; *p; p++) hash = (hash ^ uint8_t(*p)) * 0x100000001b3ull;
    return hash;
}

bool WriteAll(int fd, const void *data, size_t size) {
    for (const char *p = static_cast<const char *>(data); size > 0;) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, size -= size_t(n);
    }
    return true;
}

bool ReadAllAt(int fd, void *data, size_t size, off_t at) {
    for (char *p = static_cast<char *>(data); size > 0;) {
        const ssize_t n = pread(fd, p, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, size -= size_t(n), at += n;
    }
    return true;
}

// Copies length bytes from offset from of one file to offset to of another, in chunks.
bool Copy(int source, off_t from, int target, off_t to, uint64_t length) {
    while (length > 0) {
        const size_t want = length < sizeof Chunk ? size_t(length) : sizeof Chunk;
        if (!ReadAllAt(source, Chunk, want, from)) return false;
        for (size_t done = 0; done < want;) {
            const ssize_t n = pwrite(target, Chunk + done, want - done, to + off_t(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += size_t(n);
        }
        from += off_t(want), to += off_t(want), length -= want;
    }
    return true;
}

// The header of the way back open as fd, and its file's path; false where the way back is not
// whole (a run that ended while it wrote it had not yet changed a byte of the file).
bool ReadHeader(int fd, Header *header, char (&path)[PATH_MAX]) {
    struct stat st;
    return fstat(fd, &st) == 0 && ReadAllAt(fd, header, sizeof *header, 0) &&
           std::memcmp(header->magic, Magic, sizeof Magic) == 0 &&
           header->pathLength < sizeof path &&
           uint64_t(st.st_size) == sizeof *header + header->pathLength + header->length &&
           ReadAllAt(fd, path, header->pathLength, sizeof *header) &&
           (path[header->pathLength] = 0, true);
}

// Writes the way back open as fd into its file, durably; then removes the way back. False where
// either cannot be done: the way back then stays.
bool PutBackFrom(int fd, const char *wayBack) {
    Header header;
    char path[PATH_MAX];
    if (!ReadHeader(fd, &header, path)) {
        // Never whole, so never used: the file was not changed.
        return unlink(wayBack) == 0;
    }
    const int file = open(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0) return errno == ENOENT && unlink(wayBack) == 0; // the file is gone since
    const struct timespec times[2] = {
        {time_t(header.accessSeconds), long(header.accessNanoseconds)},
        {time_t(header.modificationSeconds), long(header.modificationNanoseconds)}};
    const bool putBack =
        Copy(fd, off_t(sizeof header + header.pathLength), file, 0, header.length) &&
        ftruncate(file, off_t(header.length)) == 0 && futimens(file, times) == 0 &&
        fsync(file) == 0;
    if (close(file) != 0 || !putBack) return false;
    if (unlink(wayBack) != 0) return false;
    SyncFolder();
    return true;
}

void Forget() {
    close(Kept);
    Kept = -1;
}

} // namespace

bool PlatformKeepWayBack(int32_t file, const char *path, FileFailure *failure) {
    *failure = FailedRefused;
    char unixPath[PATH_MAX];
    struct stat st;
    if (!UnixPathOf(path, unixPath) || fstat(file, &st) != 0 || !StateFolder(true) ||
        std::snprintf(KeptPath, sizeof KeptPath, "%s/way-back-%016llx", Folder,
                      static_cast<unsigned long long>(HashOf(unixPath))) >= int(sizeof KeptPath))
        return false;
    // Emptied only once it is locked.
    Kept = open(KeptPath, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Kept < 0) {
        *failure = errno == ENOSPC || errno == EDQUOT ? FailedNoRoom : FailedRefused;
        return false;
    }
    while (flock(Kept, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (ftruncate(Kept, 0) != 0) {
        Forget();
        return false;
    }
    Header header = {};
    std::memcpy(header.magic, Magic, sizeof Magic);
    header.pathLength = std::strlen(unixPath);
    header.accessSeconds = st.st_atim.tv_sec, header.accessNanoseconds = st.st_atim.tv_nsec;
    header.modificationSeconds = st.st_mtim.tv_sec;
    header.modificationNanoseconds = st.st_mtim.tv_nsec;
    header.length = uint64_t(st.st_size);
    const bool kept =
        WriteAll(Kept, &header, sizeof header) && WriteAll(Kept, unixPath, header.pathLength) &&
        Copy(file, 0, Kept, off_t(sizeof header + header.pathLength), header.length) &&
        fsync(Kept) == 0;
    if (!kept) {
        *failure = errno == ENOSPC || errno == EDQUOT ? FailedNoRoom : FailedBroken;
        unlink(KeptPath);
        Forget();
        return false;
    }
    // The way back's name in its folder is durable too.
    SyncFolder();
    return true;
}

bool PlatformPutBack() {
    if (Kept < 0) return false;
    const bool putBack = PutBackFrom(Kept, KeptPath);
    Forget();
    return putBack;
}

void PlatformDropWayBack() {
    if (Kept < 0) return;
    unlink(KeptPath);
    SyncFolder();
    Forget();
}

void PlatformPutBackInterrupted() {
    if (!StateFolder(false)) return;
    ForEachEntry(Folder, [](const char *name) {
        char wayBack[PATH_MAX];
        if (std::strncmp(name, "way-back-", 9) != 0 ||
            std::snprintf(wayBack, sizeof wayBack, "%s/%s", Folder, name) >= int(sizeof wayBack))
            return true;
        const int fd = open(wayBack, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return true;
        // Locked by another copy of the program, which is writing its file now.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) PutBackFrom(fd, wayBack);
        close(fd);
        return true;
    });
}
