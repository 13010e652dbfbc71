// kdialog, the dialog program of KDE's desktop, for a desktop where neither GTK 3 nor zenity can
// be had. Its exit code is 0 for OK (or Yes), 1 for Cancel (or No) and the close box, and 2 for
// Escape on a message box or a question; where it cannot open the display, Qt ends it with a
// signal.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "boxes/backend.h"
#include "boxes/dialog_program.h"
#include "shared/translation.h"

namespace {

DialogOutcome Outcome;
char Text[4096];

// kdialog lays out its buttons as the desktop it believes it is on does: outside KDE (on GNOME,
// Xfce), Cancel comes first with the focus, and Return answers it. Told that it is on KDE, it puts
// the focus on OK, as the confirmation needs.
const char *const AsOnKde[] = {"XDG_CURRENT_DESKTOP=KDE", nullptr};

// Escape closes a box as its close box does.
BackendResult KdialogAnswer(DialogOutcome *outcome) {
    return outcome->code == 2 ? BackendCancel : AnswerOf(outcome);
}

// Ends argv, from n on, with the program's icon, where it has one.
void EndWithIcon(const char **argv, size_t n) {
    if (BoxIcon()) argv[n++] = "--icon", argv[n++] = BoxIcon();
    argv[n] = nullptr;
}

BackendResult Show(const Box &box) {
    if (!TextWithBelow(box.text, box.note, Text, sizeof Text)) return BackendUnavailable;
    const char *argv[16];
    size_t n = 0;
    const char *kind = box.retries ? "--warningyesno" : box.asks ? "--yesno" : "--msgbox";
    for (const char *option :
         {"kdialog", "--title", box.caption, kind, static_cast<const char *>(Text)})
        argv[n++] = option;
    if (box.asks) {
        for (const char *option :
             {"--yes-label", box.okLabel, "--no-label", static_cast<const char *>(_("Cancel"))})
            argv[n++] = option;
    }
    EndWithIcon(argv, n);
    RunDialogProgram(argv, &Outcome, AsOnKde);
    return KdialogAnswer(&Outcome);
}

// A menu of the rows, each in a short line, its launcher first, tagged with its number, which
// kdialog prints for the one chosen; the first is highlighted, so that Return takes it, and the
// window is wide enough for the lines and fits the screen at Qt's scale.
BackendResult Choose(const Box &box, const ChoiceList &list, size_t *chosen) {
    const char *argv[16 + 2 * MaxChoiceRows];
    char numbers[MaxChoiceRows][24], geometry[32];
    const ListWindow window = ListWindowAt(QtScale());
    std::snprintf(geometry, sizeof geometry, "%dx%d", window.width, window.height);
    size_t n = 0;
    for (const char *option :
         {"kdialog", "--title", box.caption, "--geometry", static_cast<const char *>(geometry),
          "--default", "1", "--menu", box.text})
        argv[n++] = option;
    for (size_t i = 0; i < list.count; i++) {
        std::snprintf(numbers[i], sizeof numbers[i], "%zu", i + 1);
        argv[n++] = numbers[i];
        argv[n++] = list.rows[i].label;
    }
    EndWithIcon(argv, n);
    return AskForRow(argv, AsOnKde, KdialogAnswer, &Outcome, list.count, chosen);
}

BackendResult ChooseFolder(const Box &box, const char *start, char *folder, size_t room) {
    const char *argv[10];
    size_t n = 0;
    for (const char *option :
         {"kdialog", "--title", box.text, "--getexistingdirectory", start ? start : "."})
        argv[n++] = option;
    EndWithIcon(argv, n);
    RunDialogProgram(argv, &Outcome, AsOnKde);
    return ChosenFolder(KdialogAnswer(&Outcome), &Outcome, folder, room);
}

// A box of its text, its one button labelled Cancel, ended by the program once the wait is over.
BackendResult Wait(const Box &box, const Watch &watch) {
    const char *argv[16] = {"kdialog", "--title",    box.caption, "--msgbox",
                            box.text,  "--ok-label", box.okLabel};
    EndWithIcon(argv, 7);
    RunDialogProgram(argv, &Outcome, AsOnKde, &watch);
    return WaitOf(&Outcome, KdialogAnswer);
}

} // namespace

const BoxBackend KdialogBackend = {"kdialog", Show, Choose, ChooseFolder, nullptr, Wait};
