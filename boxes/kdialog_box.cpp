// kdialog, the dialog program of KDE's desktop, for a desktop where neither GTK 3 nor zenity can
// be had. Its exit code is 0 for OK (or Yes), 1 for Cancel (or No) and the close box, and 2 for
// Escape on a question; where it cannot open the display, Qt ends it with a signal.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "boxes/dialog_program.h"
#include "boxes/way.h"
#include "shared/translation.h"

namespace {

DialogOutcome Outcome;
char Text[4096];

WayResult Answer(bool asks = false) {
    return asks && Outcome.code == 2 ? WayCancel : AnswerOf(&Outcome);
}

WayResult Show(const Box &box) {
    if (std::snprintf(Text, sizeof Text, "%s%s%s", box.text, box.note ? "\n\n" : "",
                      box.note ? box.note : "") >= int(sizeof Text))
        return WayUnavailable;
    const char *const tells[] = {"kdialog", "--title", box.caption, "--msgbox", Text, nullptr};
    const char *const asks[] = {"kdialog",     "--title",   box.caption,  "--yesno",   Text,
                                "--yes-label", box.okLabel, "--no-label", _("Cancel"), nullptr};
    RunDialogProgram(box.asks ? asks : tells, &Outcome);
    return Answer(box.asks);
}

// A menu of the rows' lines, each tagged with its number, which kdialog prints for the one chosen.
WayResult Choose(const Box &box, const ChoiceList &list, size_t *chosen) {
    const char *argv[8 + 2 * MaxChoiceRows];
    char numbers[MaxChoiceRows][24];
    size_t n = 0;
    for (const char *option : {"kdialog", "--title", box.caption, "--menu", box.text})
        argv[n++] = option;
    for (size_t i = 0; i < list.count; i++) {
        std::snprintf(numbers[i], sizeof numbers[i], "%zu", i + 1);
        argv[n++] = numbers[i];
        argv[n++] = list.rows[i].line;
    }
    argv[n] = nullptr;
    RunDialogProgram(argv, &Outcome);
    return ChosenRow(Answer(), Outcome, list.count, chosen);
}

WayResult ChooseFolder(const Box &box, const char *start, char *folder, size_t room) {
    const char *const argv[] = {"kdialog",           "--title", box.text, "--getexistingdirectory",
                                start ? start : ".", nullptr};
    RunDialogProgram(argv, &Outcome);
    return ChosenFolder(Answer(), &Outcome, folder, room);
}

} // namespace

const BoxWay KdialogWay = {"kdialog", Show, Choose, ChooseFolder};
