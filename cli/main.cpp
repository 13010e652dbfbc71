// The native program's entry: its command line, the choice of the prefix, and the update.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>

#include "boxes/boxes.h"
#include "boxes/one_copy.h"
#include "cli/beside_program.h"
#include "cli/check_files.h"
#include "cli/choose_prefix.h"
#include "cli/command_line.h"
#include "cli/language.h"
#include "cli/list_prefixes.h"
#include "flow/program.h"
#include "shared/translation.h"
#include "texts/messages.h"

namespace {

// The exit code where no box could be shown: nothing was done.
constexpr int NoBoxExitCode = 3;

constexpr char AlreadyOpenText[] =
    N_("The update of Olvan is already open.\n"
       "Its window is in the taskbar and in the list of windows (Alt+Tab).");

char Icon[PATH_MAX];

// The program's icon on its windows, from beside the program, where it is installed.
void TakeTheIcon(const char *started) {
    if (BesideTheProgram(started, "share/icons/hicolor/48x48/apps/olvan-update.png", Icon) &&
        access(Icon, R_OK) == 0)
        SetBoxIcon(Icon);
}

// Whether this copy shows the boxes on the desktop: where another copy shows its own already,
// that one's box comes to the front, or the player is told where it is, and this one ends.
bool OnlyCopyOnTheDesktop() {
    if (BoxesGoToTerminal()) return true;
    switch (TakeOneCopyLock()) {
    case ThisCopyShowsBoxes:
        return true;
    case OtherCopyInFront:
        return false;
    case OtherCopyElsewhere:
        ShowMessage(_(AlreadyOpenText), AppCaption);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    // A reader that goes away (olvan-update | head) must not end the update half-way: the boxes
    // then print to nobody, and their answers still come from standard input.
    std::signal(SIGPIPE, SIG_IGN);
    KeepStartupNotice();
    SpeakThePlayersLanguage(argv[0]);

    CommandLine line;
    if (!ParseCommandLine(argc, argv, &line)) {
        std::fprintf(stderr, "olvan-update: %s\n%s", line.error, _(Usage));
        return 2;
    }
    if (line.help) {
        std::fputs(_(Usage), stdout);
        std::fputs(_(Help), stdout);
        return 0;
    }
    if (line.version) {
        std::fputs(Version, stdout);
        return 0;
    }
    if (line.list) {
        ListGamePrefixes();
        return 0;
    }
    if (line.check) return ChoosePrefixWithoutBoxes(line.prefix) ? CheckGameFiles() : 1;
    if (line.yes) AnswerYes();
    TakeTheIcon(argv[0]);
    if (!OnlyCopyOnTheDesktop()) return 0;
    // Every outcome of the update, failures included, ends the program with 0, but a damaged
    // program's and a game left running (flow/program.h); and where a box could be shown by no
    // backend at all, nobody saw what happened, and nothing was written.
    const RunEnd end = ChoosePrefix(line.prefix) ? RunOlvanUpdate() : RunDone;
    return SomeBoxUnseen() ? NoBoxExitCode : int(end);
}
