// One backend that shows the native program's boxes: a toolkit loaded when a box is shown, a dialog
// program of the desktop, or the terminal. Each backend is a file of this room; boxes.cpp tries
// them in turn. Texts are UTF-8.
#pragma once

#include <cstddef>

// What came of a box.
enum BackendResult {
    BackendOk,          // OK, or the row or folder chosen
    BackendCancel,      // Cancel, Escape or the close box
    BackendUnavailable, // the backend cannot show it: try the next
};

// A box as boxes.cpp hands it to a backend, every field set: a backend shows what it is given.
struct Box {
    const char *caption;
    const char *text;
    const char *note;     // a line below the text, apart from it, or null
    bool asks;            // OK and Cancel, with a question mark; else OK alone
    const char *okLabel;  // the OK button's label: "OK", or a word that says what OK does
    bool retries = false; // asks whether to try again: a warning, its OK labelled Retry
};

// The most rows that a list shows; the rows past them are not offered.
constexpr size_t MaxChoiceRows = 64;

// The rows of a list to choose one from: each row's columns, under the columns' headings, for a
// backend that draws a table, and the row in one line for a backend that shows text alone.
constexpr size_t ChoiceColumns = 4;
struct ChoiceRow {
    const char *columns[ChoiceColumns];
    const char *line;    // the row in one line, whole, for a backend that shows text alone
    const char *tooltip; // what the row's columns shorten, whole, for a backend that shows it
    const char *label;   // the row in one short line, its first column first, for a menu
};
struct ChoiceList {
    const char *headings[ChoiceColumns];
    const ChoiceRow *rows;
    size_t count;
};

// What a box that waits watches: Done() says that the wait is over.
struct Watch {
    bool (*done)(void *context);
    void *context;
    bool Done() const { return done(context); }
};

// How often a box that waits asks its watch, in milliseconds.
constexpr int WatchMilliseconds = 200;

struct BoxBackend {
    const char *name; // as OLVAN_BOXES names it
    // A box that tells, or asks where box.asks. A box that tells may answer BackendCancel for its
    // close box: boxes.cpp takes that as OK.
    BackendResult (*show)(const Box &box);
    // A list to choose one row from, *chosen its index; null where the backend has none.
    BackendResult (*choose)(const Box &box, const ChoiceList &list, size_t *chosen);
    // A folder chooser, which starts in start and writes the folder chosen into folder (room
    // bytes); null where the backend has none.
    BackendResult (*chooseFolder)(const Box &box, const char *start, char *folder, size_t room);
    // Readies the backend before its first box (loads its library), false where it cannot show
    // boxes; null where there is nothing to ready.
    bool (*prepare)();
    // A box that waits, its one button Cancel (labelled box.okLabel), until watch says that the
    // wait is over (BackendOk), asked every WatchMilliseconds; BackendCancel where the player
    // cancels.
    BackendResult (*wait)(const Box &box, const Watch &watch);
};

// The startup notice that the program was given, for the first window that a backend shows to end;
// null where there is none or a window has taken it.
const char *KeptStartupNotice();

// The startup notice, as KeptStartupNotice(), taken by the window that ends it.
const char *TakeStartupNotice();

// The program's icon, a file beside the program, for a backend that shows it; null where there is
// none.
const char *BoxIcon();

// The backends that names (OLVAN_BOXES: backend names separated by commas) names, each once, in its
// order, in out, which has room for every backend; returns how many. A name of no backend is passed
// over.
size_t BackendsNamed(const char *names, const BoxBackend **out);

// Whether every box that asks is answered OK already (--yes).
bool AnsweredYes();

// Whether the environment gives a program a locale of UTF-8: whether the first of LC_ALL,
// LC_CTYPE and LANG that is set names one.
bool EnvironmentIsUtf8();

// text, and below it after an empty line below (a box's note, a row's line) where there is one, in
// out (room bytes), as the backends that show a text alone set a note apart; false where it does
// not fit.
bool TextWithBelow(const char *text, const char *below, char *out, size_t room);

// The library of that name, opened for the backend that loads it when it shows its first box;
// null where it is not at hand, which the backend says (BackendFailed).
void *OpenLibrary(const char *name);

// The call of that name in the library named library, opened; null where it has none, which the
// backend says.
void *FindCall(void *opened, const char *library, const char *call);

// Says why the backend that is being tried cannot show a box, for the line on standard error where
// no backend can (printf's format).
void BackendFailed(const char *format, ...) __attribute__((format(printf, 1, 2)));

extern const BoxBackend GtkBackend;
extern const BoxBackend ZenityBackend;
extern const BoxBackend KdialogBackend;
extern const BoxBackend SdlBackend;
extern const BoxBackend TerminalBackend;
