// Running one of the desktop's dialog programs (zenity, kdialog) and reading what it says.
#pragma once

#include <cstddef>

// What a dialog program did: its exit code (from 0), or -1 where it could not be started (not
// installed), or -2 where a signal ended it; what it wrote to standard output (its answer), and
// to standard error, each cut to fit.
struct DialogOutcome {
    int code;
    char out[4096];
    char err[1024];
};

// Runs the program named by argv[0], found on PATH, with argv (ending in null) and standard input
// from /dev/null, and waits for it to end.
void RunDialogProgram(const char *const *argv, DialogOutcome *outcome);

// Copies text into out (room bytes) with the characters of Pango's markup escaped (&, <, >), for
// a program that takes markup; false where it does not fit.
bool EscapeMarkup(const char *text, char *out, size_t room);
