#include "boxes/one_copy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boxes/backend.h"
#include "shared/runtime_path.h"

namespace {

int Listener = -1;

// The lock and the socket, where the player's copies meet (shared/runtime_path.h); a socket's path
// fits into sockaddr_un.
bool PathOf(const char *what, char (&path)[108]) {
    return RuntimePath(what, path, sizeof path);
}

// A request: "front", and the startup notice that this copy was given, whose time tells the
// desktop that the player asked for the box just now.
constexpr size_t RequestRoom = 600;

// Whether the process at the other end of the socket is the player's: in /tmp, another user may
// have put a socket of theirs where this copy looks.
bool ThePlayers(int fd) {
    ucred peer = {};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// Asks the copy that listens at path to bring its box to the front, and waits a moment for its
// answer.
bool AskForTheFront(const char *path) {
    char request[RequestRoom];
    const char *notice = KeptStartupNotice();
    const int length = std::snprintf(request, sizeof request, "front %s\n", notice ? notice : "");
    if (length < 0 || size_t(length) >= sizeof request) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path, std::strlen(path) + 1);
    bool shown = false;
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ThePlayers(fd) && write(fd, request, size_t(length)) == length) {
        pollfd ready = {fd, POLLIN, 0};
        char answer[16] = {};
        shown = poll(&ready, 1, 2000) == 1 && read(fd, answer, sizeof answer - 1) > 0 &&
                std::strncmp(answer, "shown", 5) == 0;
    }
    close(fd);
    // The other copy's window ended the notice.
    if (shown) TakeStartupNotice();
    return shown;
}

} // namespace

OneCopy TakeOneCopyLock() {
    char lockPath[108], socketPath[108];
    if (!PathOf("lock", lockPath) || !PathOf("socket", socketPath)) return ThisCopyShowsBoxes;
    // Held until the program ends, however it ends.
    const int lock = open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return ThisCopyShowsBoxes;
    // A lock of another user's, in /tmp, says nothing of this player's copies.
    struct stat held;
    if (fstat(lock, &held) != 0 || held.st_uid != getuid()) {
        close(lock);
        return ThisCopyShowsBoxes;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        close(lock);
        return AskForTheFront(socketPath) ? OtherCopyInFront : OtherCopyElsewhere;
    }
    // A socket left by a copy that ended is this copy's to replace: it holds the lock.
    unlink(socketPath);
    Listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath, std::strlen(socketPath) + 1);
    if (Listener >= 0 &&
        (bind(Listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
         listen(Listener, 4) != 0)) {
        close(Listener);
        Listener = -1;
    }
    return ThisCopyShowsBoxes;
}

int FrontRequests() {
    return Listener;
}

void AnswerFrontRequest(bool (*front)(const char *notice)) {
    const int fd = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    if (!ThePlayers(fd)) {
        close(fd);
        return;
    }
    char request[RequestRoom] = {};
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 1000) == 1 && read(fd, request, sizeof request - 1) > 0 &&
        std::strncmp(request, "front ", 6) == 0) {
        char *notice = request + 6;
        notice[std::strcspn(notice, "\n")] = 0;
        const char *answer = front(notice[0] ? notice : nullptr) ? "shown\n" : "cannot\n";
        // The copy that asked may have stopped waiting.
        const ssize_t sent = send(fd, answer, std::strlen(answer), MSG_NOSIGNAL);
        static_cast<void>(sent);
    }
    close(fd);
}
