// Running one of the desktop's dialog programs (zenity, kdialog) and reading what it says.
#pragma once

#include <cstddef>

#include "boxes/backend.h"

// What a dialog program did: its exit code (from 0), or -1 where it could not be started (not
// installed), or -2 where a signal ended it; what it wrote to standard output (its answer), and
// to standard error, each cut to fit.
struct DialogOutcome {
    const char *program;
    int code;
    char out[4096];
    char err[1024];
};

// The exit code of a dialog that waits, which the program ended as its watch said that the wait
// was over.
constexpr int DialogWaitOver = -3;

// Runs the program named by argv[0], found on PATH, with argv (ending in null) and standard input
// from /dev/null, and waits for it to end; settings ("NAME=value", ending in null) change its
// environment, where given. Where watch is given, the program is ended as soon as it says that the
// wait is over (DialogWaitOver).
void RunDialogProgram(const char *const *argv, DialogOutcome *outcome,
                      const char *const *settings = nullptr, const Watch *watch = nullptr);

// What the outcome of a dialog that waits, with one button, means: the wait over, or Cancel (its
// button or its close box); a program that could not show it says so, as answerOf, the program's
// reading of its exit code, does.
BackendResult WaitOf(DialogOutcome *outcome, BackendResult (*answerOf)(DialogOutcome *));

// text, where it is longer than characters, with its middle given up for "…", in out (room bytes):
// a path shortened for a list that cannot shorten it itself.
void ShortenMiddle(const char *text, size_t characters, char *out, size_t room);

// The scales by which a dialog program's window, its size given in its toolkit's pixels, grows on
// the screen: GTK's (GDK_SCALE), and Qt's (QT_SCALE_FACTOR times the first of
// QT_SCREEN_SCALE_FACTORS, as KDE's session sets them).
double GtkScale();
double QtScale();

// A list's window: its width and height in the toolkit's pixels at scale, as the list wants them
// where they fit a screen of 1280 by 1024 (the smallest that the list is made for), else smaller.
struct ListWindow {
    int width, height;
};
ListWindow ListWindowAt(double scale);

// What the outcome means: 0 is OK, 1 is Cancel or the close box; a program that is not installed,
// that a signal ended, or that ended with another code could not show the dialog, which it says
// (BackendFailed).
BackendResult AnswerOf(DialogOutcome *outcome);

// Runs the program of a list of count rows (argv and settings as RunDialogProgram takes them)
// until it is answered, its outcome read by answerOf: where it is answered OK, the row whose
// number (from 1) it printed, in *chosen. OK with no row asks again, as it must end nothing
// unsaid; a program that answers so time after time, with nobody choosing, cannot show the list,
// which it says (BackendFailed).
BackendResult AskForRow(const char *const *argv, const char *const *settings,
                        BackendResult (*answerOf)(DialogOutcome *), DialogOutcome *outcome,
                        size_t count, size_t *chosen);

// The folder that the program printed, where it was answered OK, in folder (room bytes).
BackendResult ChosenFolder(BackendResult answer, DialogOutcome *outcome, char *folder, size_t room);

// Copies text into out (room bytes) with the characters of Pango's markup escaped (&, <, >), for
// a program that takes markup; false where it does not fit.
bool EscapeMarkup(const char *text, char *out, size_t room);
