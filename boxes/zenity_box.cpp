// zenity, the dialog program of GNOME's desktop (and of many another), for a desktop where GTK 3
// cannot be loaded in the program but zenity is installed (zenity 4 is built on GTK 4). Its texts
// are Pango markup, escaped here; its exit code is 0 for OK and 1 for Cancel or the close box, and
// 1 too where it cannot open the display, which it then says.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "boxes/backend.h"
#include "boxes/dialog_program.h"
#include "shared/translation.h"

namespace {

DialogOutcome Outcome;
char Title[512], Text[4096], OkLabel[256], Cancel[256], Icon[4200];

// The options that every dialog takes: its caption, its text, the labels of OK and Cancel, and
// the program's icon, where it has one.
bool DialogOptions(const Box &box, const char *below) {
    std::snprintf(Icon, sizeof Icon, "--window-icon=%s", BoxIcon() ? BoxIcon() : "info");
    char text[sizeof Text - 64];
    const bool fits =
        std::snprintf(Title, sizeof Title, "--title=%s", box.caption) < int(sizeof Title) &&
        TextWithBelow(box.text, below, text, sizeof text) &&
        std::snprintf(OkLabel, sizeof OkLabel, "--ok-label=%s", box.okLabel) <
            int(sizeof OkLabel) &&
        std::snprintf(Cancel, sizeof Cancel, "--cancel-label=%s", _("Cancel")) < int(sizeof Cancel);
    std::strcpy(Text, "--text=");
    return fits && EscapeMarkup(text, Text + 7, sizeof Text - 7);
}

// What the outcome means: OK, Cancel, or that zenity could not show the dialog.
BackendResult ZenityAnswer(DialogOutcome *outcome) {
    if (outcome->code == 1 && std::strstr(outcome->err, "display")) {
        BackendFailed("%s", _("zenity cannot open the display"));
        return BackendUnavailable;
    }
    return AnswerOf(outcome);
}

BackendResult Show(const Box &box) {
    if (!DialogOptions(box, box.note)) return BackendUnavailable;
    // A box that tells has no Cancel to label; one that retries warns.
    const char *const argv[] = {"zenity",
                                box.asks ? "--question" : "--info",
                                Title,
                                Text,
                                OkLabel,
                                Icon,
                                "--no-wrap",
                                box.asks ? Cancel : nullptr,
                                box.retries ? "--icon-name=dialog-warning" : nullptr,
                                nullptr};
    RunDialogProgram(argv, &Outcome);
    return ZenityAnswer(&Outcome);
}

// A list of radio buttons, the first row's set, so that Return takes it and OK always has a row;
// a hidden column of each row's number, which zenity prints for the row chosen. The paths are
// shortened in the middle, as zenity cannot shorten them, and the window fits the screen at
// GTK's scale.
BackendResult Choose(const Box &box, const ChoiceList &list, size_t *chosen) {
    if (!DialogOptions(box, nullptr)) return BackendUnavailable;
    const char *argv[16 + ChoiceColumns + MaxChoiceRows * (ChoiceColumns + 2)];
    char columns[ChoiceColumns][256], numbers[MaxChoiceRows][24], width[32], height[32];
    static char cells[MaxChoiceRows][ChoiceColumns][512];
    const ListWindow window = ListWindowAt(GtkScale());
    std::snprintf(width, sizeof width, "--width=%d", window.width);
    std::snprintf(height, sizeof height, "--height=%d", window.height);
    size_t n = 0;
    const char *const options[] = {"zenity",
                                   "--list",
                                   "--radiolist",
                                   Title,
                                   Text,
                                   OkLabel,
                                   Cancel,
                                   Icon,
                                   width,
                                   height,
                                   "--hide-column=2",
                                   "--print-column=2",
                                   "--column= ",
                                   "--column=#"};
    for (const char *option : options) argv[n++] = option;
    for (size_t column = 0; column < ChoiceColumns; column++) {
        std::snprintf(columns[column], sizeof columns[column], "--column=%s",
                      list.headings[column]);
        argv[n++] = columns[column];
    }
    for (size_t i = 0; i < list.count; i++) {
        argv[n++] = i == 0 ? "TRUE" : "FALSE";
        std::snprintf(numbers[i], sizeof numbers[i], "%zu", i + 1);
        argv[n++] = numbers[i];
        for (size_t column = 0; column < ChoiceColumns; column++) {
            ShortenMiddle(list.rows[i].columns[column], column >= 2 ? 28 : 14, cells[i][column],
                          sizeof cells[i][column]);
            argv[n++] = cells[i][column];
        }
    }
    argv[n] = nullptr;
    return AskForRow(argv, nullptr, ZenityAnswer, &Outcome, list.count, chosen);
}

BackendResult ChooseFolder(const Box &box, const char *start, char *folder, size_t room) {
    char title[sizeof Title], filename[4200];
    std::snprintf(title, sizeof title, "--title=%s", box.text);
    std::snprintf(filename, sizeof filename, "--filename=%s/", start ? start : "");
    std::snprintf(Icon, sizeof Icon, "--window-icon=%s", BoxIcon() ? BoxIcon() : "info");
    const char *const argv[] = {"zenity", "--file-selection", "--directory", title, filename, Icon,
                                nullptr};
    RunDialogProgram(argv, &Outcome);
    return ChosenFolder(ZenityAnswer(&Outcome), &Outcome, folder, room);
}

// A box of its text, its one button labelled Cancel, ended by the program once the wait is over.
BackendResult Wait(const Box &box, const Watch &watch) {
    if (!DialogOptions(box, nullptr)) return BackendUnavailable;
    const char *const argv[] = {"zenity", "--info", Title,       Text,
                                OkLabel,  Icon,     "--no-wrap", nullptr};
    RunDialogProgram(argv, &Outcome, nullptr, &watch);
    return WaitOf(&Outcome, ZenityAnswer);
}

} // namespace

const BoxBackend ZenityBackend = {"zenity", Show, Choose, ChooseFolder, nullptr, Wait};
