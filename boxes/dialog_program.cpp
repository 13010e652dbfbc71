#include "boxes/dialog_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boxes/way.h"
#include "shared/translation.h"

extern char **environ;

namespace {

// Appends what can be read from fd to the text of room bytes; false at its end.
bool ReadInto(int fd, char *text, size_t room, size_t *length) {
    char chunk[1024];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    const size_t kept = *length + size_t(n) < room ? size_t(n) : room - 1 - *length;
    std::memcpy(text + *length, chunk, kept);
    *length += kept;
    text[*length] = 0;
    return true;
}

// The program's environment: this one's, but that a program started where LANG is unset or C (as
// a desktop's menu may start this one) reads its arguments as UTF-8. Without a locale of UTF-8,
// GLib refuses an argument of Japanese text, and zenity shows nothing.
char *const *Environment() {
    if (EnvironmentIsUtf8()) return environ;
    static char *copy[512];
    static char utf8[] = "LC_ALL=C.UTF-8";
    size_t n = 0;
    for (char **variable = environ; *variable && n + 2 < sizeof copy / sizeof *copy; variable++)
        if (std::strncmp(*variable, "LC_ALL=", 7) != 0) copy[n++] = *variable;
    copy[n++] = utf8;
    copy[n] = nullptr;
    return copy;
}

} // namespace

void RunDialogProgram(const char *const *argv, DialogOutcome *outcome) {
    outcome->program = argv[0];
    outcome->code = -1;
    outcome->out[0] = outcome->err[0] = 0;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]), close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr,
                                     const_cast<char *const *>(argv), Environment());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]), close(err[1]);
    if (spawned == 0) {
        size_t outLength = 0, errLength = 0;
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        for (int open = 2; open > 0;) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (pollfd &fd : fds) {
                if (fd.fd < 0 || !fd.revents) continue;
                const bool more =
                    fd.fd == out[0]
                        ? ReadInto(fd.fd, outcome->out, sizeof outcome->out, &outLength)
                        : ReadInto(fd.fd, outcome->err, sizeof outcome->err, &errLength);
                if (!more) fd.fd = -1, open--;
            }
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        outcome->code = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    close(out[0]), close(err[0]);
}

WayResult AnswerOf(DialogOutcome *outcome) {
    if (outcome->code == 0 || outcome->code == 1) return outcome->code == 0 ? WayOk : WayCancel;
    outcome->err[std::strcspn(outcome->err, "\n")] = 0;
    if (outcome->code == -1)
        WayFailed(_("%s is not installed"), outcome->program);
    else if (outcome->code == -2)
        WayFailed(_("%s was ended by a signal"), outcome->program);
    else
        WayFailed(_("%s failed with exit code %d: %s"), outcome->program, outcome->code,
                  outcome->err);
    return WayUnavailable;
}

WayResult ChosenRow(WayResult answer, const DialogOutcome &outcome, size_t count, size_t *chosen) {
    if (answer != WayOk) return answer;
    const long number = std::strtol(outcome.out, nullptr, 10);
    if (number < 1 || size_t(number) > count) return WayCancel;
    *chosen = size_t(number - 1);
    return WayOk;
}

WayResult ChosenFolder(WayResult answer, DialogOutcome *outcome, char *folder, size_t room) {
    if (answer != WayOk) return answer;
    outcome->out[std::strcspn(outcome->out, "\n")] = 0;
    return outcome->out[0] && std::snprintf(folder, room, "%s", outcome->out) < int(room)
               ? WayOk
               : WayCancel;
}

bool EscapeMarkup(const char *text, char *out, size_t room) {
    size_t length = 0;
    for (const char *p = text; *p; p++) {
        const char *piece = *p == '&' ? "&amp;" : *p == '<' ? "&lt;" : *p == '>' ? "&gt;" : nullptr;
        const size_t n = piece ? std::strlen(piece) : 1;
        if (length + n >= room) return false;
        std::memcpy(out + length, piece ? piece : p, n);
        length += n;
    }
    out[length] = 0;
    return true;
}
