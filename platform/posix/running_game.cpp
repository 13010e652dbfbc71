// Whether the game runs on this machine: Wine and Proton map the image of the program that they run
// from its file, and /proc/PID/maps names each file that a process maps, by its device, its inode
// and its path as that process sees it (in a container of Proton's or Flatpak's, another path to
// the same file).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/wine_prefix.h"
#include "shared/folder_entries.h"

namespace {

// The file looked for: its device, its inode, and its name.
struct Mapped {
    unsigned major;
    unsigned minor;
    unsigned long long inode;
    const char *name;
};

// Whether one line of a maps file, "start-end perms offset major:minor inode path", maps the
// file: its inode, and its device, or, where the process is shown another device than stat shows
// here (btrfs shows a subvolume's own), its name.
bool MapsIt(const char *line, const Mapped &file) {
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    int pathAt = 0;
    if (std::sscanf(line, "%*x-%*x %*s %*x %x:%x %llu %n", &major, &minor, &inode, &pathAt) < 3 ||
        inode != file.inode || pathAt == 0)
        return false;
    if (major == file.major && minor == file.minor) return true;
    const char *name = std::strrchr(line + pathAt, '/');
    return name && std::strcmp(name + 1, file.name) == 0;
}

// A maps file is read a piece at a time; a line longer than a piece (a path of thousands of
// bytes) is looked at by its start.
char Piece[65536];

// Whether the process pid maps the file. A process of another user, whose maps this one may not
// read, and one that has ended, do not.
bool ProcessMaps(long pid, const Mapped &file) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/maps", pid);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t held = 0;
    bool found = false, inLongLine = false;
    while (!found) {
        const ssize_t n = read(fd, Piece + held, sizeof Piece - 1 - held);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        held += size_t(n);
        Piece[held] = 0;
        char *line = Piece;
        for (char *end; !found && (end = std::strchr(line, '\n')); line = end + 1) {
            *end = 0;
            found = !inLongLine && MapsIt(line, file);
            inLongLine = false;
        }
        held = size_t(Piece + held - line);
        std::memmove(Piece, line, held);
        if (!found && held == sizeof Piece - 1) {
            Piece[held] = 0;
            found = !inLongLine && MapsIt(Piece, file);
            inLongLine = true;
            held = 0;
        }
    }
    close(fd);
    return found;
}

// The process's name, as the kernel keeps it (Wine gives it its program's file name), in holder.
void NameProcess(long pid, char *holder, uint32_t room) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/comm", pid);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t n = read(fd, holder, room - 1);
    close(fd);
    holder[n > 0 ? size_t(n) : 0] = 0;
    holder[std::strcspn(holder, "\n")] = 0;
}

} // namespace

bool PlatformGameRunning(const char *path, char *holder, uint32_t room) {
    holder[0] = 0;
    char unixPath[PATH_MAX];
    struct stat st;
    if (!UnixPathOf(path, unixPath) || stat(unixPath, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const char *slash = std::strrchr(unixPath, '/');
    const Mapped file{major(st.st_dev), minor(st.st_dev), st.st_ino, slash ? slash + 1 : unixPath};
    bool running = false;
    // Each process, by its folder in /proc: a name of digits alone, its ID.
    ForEachEntry("/proc", [&](const char *name) {
        char *end = nullptr;
        const long pid = std::strtol(name, &end, 10);
        if (name[0] < '1' || name[0] > '9' || *end != 0 || pid == long(getpid())) return true;
        running = ProcessMaps(pid, file);
        if (running) NameProcess(pid, holder, room);
        return !running;
    });
    return running;
}
