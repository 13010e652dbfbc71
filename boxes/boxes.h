// The native program's boxes and dialogs, shown with what the desktop has. Where a display can be
// had (DISPLAY or WAYLAND_DISPLAY), each box is tried with GTK 3, loaded when the first box is
// shown; then with the desktop's dialog programs, zenity and kdialog; then with SDL 2, loaded
// likewise; and last on the terminal, where someone can read it. A backend that cannot show a box
// is not tried again. OLVAN_BOXES, a list of names separated by commas (gtk, zenity, kdialog, sdl,
// terminal), takes those backends alone, in that order. Where no backend can show a box, the box's
// text and why each backend failed go to standard error, and the box counts as cancelled. Texts are
// UTF-8; the platform's boxes (PlatformTell, PlatformAsk) convert theirs from code page 932.
#pragma once

#include <cstddef>

#include "boxes/backend.h"

// Answers OK to every box that asks, without asking (--yes); the terminal still prints it.
void AnswerYes();

// The program's icon, a file, for the windows of the backends that show one; null for none.
void SetBoxIcon(const char *path);

// Keeps the startup notice that the desktop's launcher gave the program (DESKTOP_STARTUP_ID), for
// the first box to end, and takes it out of the environment: no library started meanwhile ends it
// before a box is on the screen, and reading the environment stays safe while one loads.
void KeepStartupNotice();

// Readies the first backend that can show boxes (loads GTK and opens the display), so that the
// first box comes sooner where something else runs meanwhile.
void PrepareBoxes();

// Sets a line shown below the text of every box that asks from now on (the prefix that the update
// patches, where the player did not choose it); null for none.
void SetQuestionNote(const char *note);

// Whether the boxes go to the terminal: where no display can be had, or OLVAN_BOXES says so.
bool BoxesGoToTerminal();

// A box that tells, with OK alone.
void ShowMessage(const char *text, const char *caption);

// A box that asks, with OK (labelled okLabel where given) and Cancel; true for OK.
bool ShowQuestion(const char *text, const char *caption, const char *okLabel = nullptr);

// A box that asks whether to try again, as a warning, with Retry and Cancel; true for Retry. Where
// every box that asks is answered already (--yes), it asks nothing, as a script cannot do what it
// asks: the terminal prints it with its answer, Cancel, and a desktop shows it as a box that tells.
bool ShowRetry(const char *text, const char *caption);

// A box that waits, with Cancel alone, until watch says that the wait is over: true then, false
// where the player cancels, or no backend can show it. Where every box that asks is answered
// already
// (--yes), a player may still cancel it, as a script may end the program.
bool ShowWaiting(const char *text, const char *caption, const Watch &watch);

// A list to choose one row from, with OK (labelled okLabel where given) and Cancel; the index of
// the row chosen, or -1 for none.
long ShowChoice(const char *text, const char *caption, const ChoiceList &list,
                const char *okLabel = nullptr);

// A folder chooser that starts in start: BackendOk with the folder in folder (room bytes),
// BackendCancel, or BackendUnavailable where no backend at hand chooses folders (SDL's boxes have
// none).
BackendResult ShowFolderChooser(const char *text, const char *caption, const char *start,
                                char *folder, size_t room);

// Whether some box could be shown by no backend at all: the program then ends with an exit code of
// its own.
bool SomeBoxUnseen();
