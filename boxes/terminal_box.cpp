#include "boxes/terminal_box.h"

#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/ascii.h"
#include "wine/cp932.h"

namespace {

char Converted[1024];
char Answer[64];
char Line[PATH_MAX + 1024];

void Put(const char *text) {
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = write(STDOUT_FILENO, text, left);
        if (n <= 0) return;
        text += n, left -= size_t(n);
    }
}

void PutConverted(const char *cp932) {
    if (Cp932ToUtf8(cp932, std::strlen(cp932), Converted, sizeof Converted, false))
        Put(Converted);
    else
        Put("?");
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

bool IsCancel(const char *answer) {
    return SameIgnoringAsciiCase(answer, "c") || SameIgnoringAsciiCase(answer, "cancel");
}

// The caption line and the text.
void PutHead(const char *text, const char *caption) {
    Put("=== ");
    PutConverted(caption);
    Put(" ===\n");
    PutConverted(text);
    Put("\n");
}

} // namespace

void PrintTerminalLine(const char *text) {
    Put(text);
    Put("\n");
}

bool ShowTerminalBox(const char *text, const char *caption, bool asks, bool answered) {
    PutHead(text, caption);
    for (;;) {
        Put(asks ? "[OK] [Cancel]\n" : "[OK]\n");
        if (answered) {
            Put("-> OK\n\n");
            return true;
        }
        if (!ReadAnswer()) {
            Put("-> closed\n\n");
            return !asks;
        }
        const bool ok = Answer[0] == 0 || SameIgnoringAsciiCase(Answer, "o") ||
                        SameIgnoringAsciiCase(Answer, "ok");
        if (ok || !asks) {
            Put("-> OK\n\n");
            return true;
        }
        if (IsCancel(Answer)) {
            Put("-> Cancel\n\n");
            return false;
        }
    }
}

int ShowTerminalChoice(const char *text, const char *caption, const TerminalChoices &choices) {
    PutHead(text, caption);
    const size_t count = choices.Count();
    char number[32];
    for (size_t i = 0; i < count; i++) {
        std::snprintf(number, sizeof number, "%zu. ", i + 1);
        Put(number);
        choices.Line(i, Line, sizeof Line);
        Put(Line);
        Put("\n");
    }
    for (;;) {
        for (size_t i = 0; i < count; i++) {
            std::snprintf(number, sizeof number, "[%zu] ", i + 1);
            Put(number);
        }
        Put("[Cancel]\n");
        if (!ReadAnswer()) {
            Put("-> closed\n\n");
            return -1;
        }
        if (Answer[0] == 0 || IsCancel(Answer)) {
            Put("-> Cancel\n\n");
            return -1;
        }
        char *end = nullptr;
        const unsigned long chosen = std::strtoul(Answer, &end, 10);
        if (Answer[0] >= '0' && Answer[0] <= '9' && *end == 0 && chosen >= 1 && chosen <= count) {
            std::snprintf(number, sizeof number, "-> %lu\n\n", chosen);
            Put(number);
            return int(chosen - 1);
        }
    }
}
