#include "boxes/dialog_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boxes/backend.h"
#include "boxes/one_copy.h"
#include "shared/characters.h"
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

// Whether variable ("NAME=value") sets the variable that setting sets.
bool SameName(const char *variable, const char *setting) {
    const size_t length = std::strcspn(setting, "=");
    return std::strncmp(variable, setting, length + 1) == 0;
}

// The program's environment: this one's, with settings in the place of the variables they set,
// and that a program started where LANG is unset or C (as a desktop's menu may start this one)
// reads its arguments as UTF-8. Without a locale of UTF-8, GLib refuses an argument of Japanese
// text, and zenity shows nothing.
char *const *Environment(const char *const *settings) {
    static char *copy[512];
    static char utf8[] = "LC_ALL=C.UTF-8";
    const char *const none[] = {nullptr};
    if (!settings) settings = none;
    if (EnvironmentIsUtf8() && !settings[0]) return environ;
    const size_t room = sizeof copy / sizeof *copy;
    size_t n = 0;
    for (char **variable = environ; *variable && n + 8 < room; variable++) {
        bool replaced = !EnvironmentIsUtf8() && SameName(*variable, utf8);
        for (const char *const *setting = settings; *setting; setting++)
            replaced = replaced || SameName(*variable, *setting);
        if (!replaced) copy[n++] = *variable;
    }
    if (!EnvironmentIsUtf8()) copy[n++] = utf8;
    for (const char *const *setting = settings; *setting && n + 1 < room; setting++)
        copy[n++] = const_cast<char *>(*setting);
    copy[n] = nullptr;
    return copy;
}

} // namespace

void RunDialogProgram(const char *const *argv, DialogOutcome *outcome, const char *const *settings,
                      const Watch *watch) {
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
    // The startup notice that the program was given goes to the first dialog, which ends it.
    const char *all[8] = {};
    size_t count = 0;
    for (; settings && settings[count] && count + 2 < sizeof all / sizeof *all; count++)
        all[count] = settings[count];
    static char notice[600];
    const bool noticed =
        KeptStartupNotice() && std::snprintf(notice, sizeof notice, "DESKTOP_STARTUP_ID=%s",
                                             KeptStartupNotice()) < int(sizeof notice);
    if (noticed) all[count] = notice;
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr,
                                     const_cast<char *const *>(argv), Environment(all));
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0 && noticed) TakeStartupNotice();
    close(out[1]), close(err[1]);
    if (spawned == 0) {
        size_t outLength = 0, errLength = 0;
        // Another copy of the program that asks for this one's box is told that it cannot be
        // brought to the front: the box is the dialog program's window.
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {FrontRequests(), POLLIN, 0}};
        bool over = false;
        for (int open = 2; open > 0;) {
            const int ready = poll(fds, 3, watch ? WatchMilliseconds : -1);
            if (ready < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (watch && !over && watch->Done()) {
                over = true;
                kill(child, SIGTERM);
            }
            if (ready == 0) continue;
            if (fds[2].fd >= 0 && fds[2].revents)
                AnswerFrontRequest([](const char *) { return false; });
            for (pollfd &fd : fds) {
                if (&fd == &fds[2] || fd.fd < 0 || !fd.revents) continue;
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
        outcome->code = over ? DialogWaitOver : WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    close(out[0]), close(err[0]);
}

BackendResult AnswerOf(DialogOutcome *outcome) {
    if (outcome->code == 0 || outcome->code == 1)
        return outcome->code == 0 ? BackendOk : BackendCancel;
    outcome->err[std::strcspn(outcome->err, "\n")] = 0;
    if (outcome->code == -1)
        BackendFailed(_("%s is not installed"), outcome->program);
    else if (outcome->code == -2)
        BackendFailed(_("%s was ended by a signal"), outcome->program);
    else
        BackendFailed(_("%s failed with exit code %d: %s"), outcome->program, outcome->code,
                      outcome->err);
    return BackendUnavailable;
}

BackendResult WaitOf(DialogOutcome *outcome, BackendResult (*answerOf)(DialogOutcome *)) {
    if (outcome->code == DialogWaitOver) return BackendOk;
    return answerOf(outcome) == BackendUnavailable ? BackendUnavailable : BackendCancel;
}

BackendResult AskForRow(const char *const *argv, const char *const *settings,
                        BackendResult (*answerOf)(DialogOutcome *), DialogOutcome *outcome,
                        size_t count, size_t *chosen) {
    constexpr int Asked = 5;
    for (int i = 0; i < Asked; i++) {
        RunDialogProgram(argv, outcome, settings);
        const BackendResult answer = answerOf(outcome);
        if (answer != BackendOk) return answer;
        const long number = std::strtol(outcome->out, nullptr, 10);
        if (number >= 1 && size_t(number) <= count) {
            *chosen = size_t(number - 1);
            return BackendOk;
        }
    }
    BackendFailed(_("%s answered OK %d times without a row"), argv[0], Asked);
    return BackendUnavailable;
}

BackendResult ChosenFolder(BackendResult answer, DialogOutcome *outcome, char *folder,
                           size_t room) {
    if (answer != BackendOk) return answer;
    outcome->out[std::strcspn(outcome->out, "\n")] = 0;
    return outcome->out[0] && std::snprintf(folder, room, "%s", outcome->out) < int(room)
               ? BackendOk
               : BackendCancel;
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

void ShortenMiddle(const char *text, size_t characters, char *out, size_t room) {
    const size_t count = CharactersIn(text, text + std::strlen(text), InUtf8);
    if (count <= characters || characters < 3) {
        std::snprintf(out, room, "%s", text);
        return;
    }
    const size_t head = (characters - 1) / 2, tail = characters - 1 - head;
    // Where the head ends and the tail starts, at characters' starts.
    const char *headEnd = text, *tailStart = text;
    size_t seen = 0;
    for (const char *p = text; *p; p = NextCharacter(p, InUtf8), seen++) {
        if (seen == head) headEnd = p;
        if (seen == count - tail) tailStart = p;
    }
    std::snprintf(out, room, "%.*s\u2026%s", int(headEnd - text), text, tailStart);
}

namespace {

// A scale from the variable name, where it holds one from 1 to 8: after its first '=' where it
// names screens ("eDP-1=2;HDMI-1=1.5;"), else whole.
double ScaleOf(const char *name) {
    const char *text = std::getenv(name);
    if (!text) return 1;
    if (const char *named = std::strchr(text, '=')) text = named + 1;
    // Read with a point, whatever the locale's.
    double scale = 0, unit = 1;
    bool fraction = false;
    for (; (*text >= '0' && *text <= '9') || (*text == '.' && !fraction); text++) {
        if (*text == '.')
            fraction = true;
        else if (fraction)
            scale += (*text - '0') * (unit /= 10);
        else
            scale = scale * 10 + (*text - '0');
    }
    return scale >= 1 && scale <= 8 ? scale : 1;
}

} // namespace

double GtkScale() {
    return ScaleOf("GDK_SCALE");
}

double QtScale() {
    return ScaleOf("QT_SCALE_FACTOR") * ScaleOf("QT_SCREEN_SCALE_FACTORS");
}

ListWindow ListWindowAt(double scale) {
    // Room on a screen of 1280 by 1024 for the window's frame and a panel.
    const double width = 880, height = 420, roomX = 1240 / scale, roomY = 900 / scale;
    return {int(width < roomX ? width : roomX), int(height < roomY ? height : roomY)};
}
