#include "boxes/terminal_box.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boxes/backend.h"
#include "shared/ascii.h"
#include "shared/home_path.h"
#include "shared/translation.h"

namespace {

char Answer[PATH_MAX + 64];

void Put(const char *text) {
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = write(STDOUT_FILENO, text, left);
        if (n <= 0) return;
        text += n, left -= size_t(n);
    }
}

// Reads one line of standard input, a byte at a time so that nothing past it is taken from the
// next box's answers. False at the end of input. A line too long for the buffer reads as one
// that matches no answer.
bool ReadAnswer() {
    size_t length = 0;
    bool tooLong = false;
    for (;;) {
        char c;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n <= 0) {
            if (length == 0 && !tooLong) return false;
            break;
        }
        if (c == '\n') break;
        if (length + 1 < sizeof Answer)
            Answer[length++] = c;
        else
            tooLong = true;
    }
    while (length > 0 &&
           (Answer[length - 1] == ' ' || Answer[length - 1] == '\r' || Answer[length - 1] == '\t'))
        length--;
    size_t start = 0;
    while (start < length && (Answer[start] == ' ' || Answer[start] == '\t')) start++;
    std::memmove(Answer, Answer + start, length - start);
    Answer[length - start] = 0;
    if (tooLong) std::strcpy(Answer, "?");
    return true;
}

// "c", "cancel", or Cancel's word in the player's language.
bool IsCancel(const char *answer) {
    return SameIgnoringAsciiCase(answer, "c") || SameIgnoringAsciiCase(answer, "cancel") ||
           std::strcmp(answer, _("Cancel")) == 0;
}

// A line of the terminal, "[OK] [Cancel]" and the like, in the player's language.
void PutButtons(const char *format, const char *first) {
    char line[512];
    std::snprintf(line, sizeof line, format, first, _("Cancel"));
    Put(line);
}

// The button taken: "-> OK", and an empty line.
void PutAnswer(const char *taken) {
    Put("-> ");
    Put(taken);
    Put("\n\n");
}

// Reads the answer to a box that chooses something: false, having said so, where none is chosen,
// at the end of input ("-> closed"), or by "c" or "cancel" ("-> Cancel"); an empty line is the
// default, which the box takes as it says.
bool ReadChoice() {
    if (!ReadAnswer()) {
        PutAnswer(_("closed"));
        return false;
    }
    if (IsCancel(Answer)) {
        PutAnswer(_("Cancel"));
        return false;
    }
    return true;
}

// Whether the answer read takes a box's first button, first: an empty line, or its word ("o" or
// "ok"; "r", "retry" or Retry's word in the player's language where the box retries).
bool TakesFirst(const Box &box, const char *first) {
    if (!Answer[0]) return true;
    if (box.retries)
        return SameIgnoringAsciiCase(Answer, "r") || SameIgnoringAsciiCase(Answer, "retry") ||
               std::strcmp(Answer, first) == 0;
    return SameIgnoringAsciiCase(Answer, "o") || SameIgnoringAsciiCase(Answer, "ok");
}

// The caption line, the text, and the note below it.
void PutHead(const Box &box) {
    Put("=== ");
    Put(box.caption);
    Put(" ===\n");
    Put(box.text);
    Put("\n");
    if (box.note) {
        Put("\n");
        Put(box.note);
        Put("\n");
    }
}

// Whether someone can read or answer a box here (see terminal_box.h).
bool Usable() {
    if (AnsweredYes() || isatty(STDIN_FILENO) || isatty(STDOUT_FILENO)) return true;
    struct stat st;
    if (fstat(STDIN_FILENO, &st) == 0 && !S_ISCHR(st.st_mode)) return true;
    BackendFailed("%s", _("standard input is no terminal, and no script feeds it"));
    return false;
}

BackendResult Show(const Box &box) {
    if (!Usable()) return BackendUnavailable;
    return ShowTerminalBox(box) ? BackendOk : BackendCancel;
}

// A box that lists choices, numbered from 1, with the buttons "[1] [2] ... [Cancel]", and reads
// which one: a number chooses it ("-> 2"), and an empty line the first, as Return takes the
// highlighted first row of a window's list; "c" or "cancel" chooses none ("-> Cancel"), and so does
// the end of input ("-> closed").
BackendResult Choose(const Box &box, const ChoiceList &list, size_t *chosen) {
    if (!Usable()) return BackendUnavailable;
    PutHead(box);
    char number[32];
    for (size_t i = 0; i < list.count; i++) {
        std::snprintf(number, sizeof number, "%zu. ", i + 1);
        Put(number);
        Put(list.rows[i].line);
        Put("\n");
    }
    for (;;) {
        for (size_t i = 0; i < list.count; i++) {
            std::snprintf(number, sizeof number, "[%zu] ", i + 1);
            Put(number);
        }
        PutButtons("%s[%s]\n", "");
        if (!ReadChoice()) return BackendCancel;
        char *end = nullptr;
        const unsigned long number_ = Answer[0] ? std::strtoul(Answer, &end, 10) : 1;
        if ((!Answer[0] || (Answer[0] >= '0' && Answer[0] <= '9' && *end == 0)) && number_ >= 1 &&
            number_ <= list.count) {
            std::snprintf(number, sizeof number, "-> %lu\n\n", number_);
            Put(number);
            *chosen = number_ - 1;
            return BackendOk;
        }
    }
}

// A box that reads a folder: its path on a line ("~/" for the home), with the buttons "[FOLDER]
// [Cancel]"; an empty line, "c" or "cancel" chooses none, and so does the end of input.
BackendResult ChooseFolder(const Box &box, const char *, char *folder, size_t room) {
    if (!Usable()) return BackendUnavailable;
    PutHead(box);
    PutButtons("[%s] [%s]\n", _("FOLDER"));
    if (!ReadChoice()) return BackendCancel;
    if (!Answer[0]) {
        PutAnswer(_("Cancel"));
        return BackendCancel;
    }
    if (!ExpandHome(Answer, std::getenv("HOME"), folder, room)) {
        PutAnswer(_("Cancel"));
        return BackendCancel;
    }
    PutAnswer(folder);
    return BackendOk;
}

// A box that waits: its text, the button "[Cancel]", and once the wait is over "-> done"; standard
// input is read as lines come, between looks at the watch, where "c" or "cancel" chooses Cancel
// ("-> Cancel") and the end of input closes it ("-> closed"). Where every box that asks is answered
// already (--yes), nothing is read: a script ends the wait by ending the program.
BackendResult Wait(const Box &box, const Watch &watch) {
    if (!Usable()) return BackendUnavailable;
    PutHead(box);
    PutButtons("%s[%s]\n", "");
    for (;;) {
        if (watch.Done()) {
            PutAnswer(_("done"));
            return BackendOk;
        }
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        if (AnsweredYes())
            poll(nullptr, 0, WatchMilliseconds);
        else if (poll(&input, 1, WatchMilliseconds) > 0 && !ReadChoice())
            return BackendCancel;
    }
}

} // namespace

const BoxBackend TerminalBackend = {"terminal", Show, Choose, ChooseFolder, nullptr, Wait};

bool ShowTerminalBox(const Box &box, TerminalAnswer answer) {
    PutHead(box);
    // The first button: OK, or Retry where the box asks whether to try again.
    const char *first = box.retries ? _("Retry") : "OK";
    for (;;) {
        if (box.asks)
            PutButtons("[%s] [%s]\n", first);
        else
            Put("[OK]\n");
        if (answer != TerminalReads) {
            PutAnswer(answer == TerminalAnsweredOk ? first : _("Cancel"));
            return answer == TerminalAnsweredOk;
        }
        if (!ReadAnswer()) {
            PutAnswer(_("closed"));
            return false;
        }
        const bool ok = TakesFirst(box, first);
        if (ok || !box.asks) {
            PutAnswer(first);
            return true;
        }
        if (IsCancel(Answer)) {
            PutAnswer(_("Cancel"));
            return false;
        }
    }
}
