// The native program's entry: its command line, the choice of the prefix, and the update.
#include <csignal>
#include <cstdio>

#include "boxes/boxes.h"
#include "cli/check_files.h"
#include "cli/choose_prefix.h"
#include "cli/command_line.h"
#include "cli/language.h"
#include "cli/list_prefixes.h"
#include "flow/program.h"
#include "shared/translation.h"

namespace {

// The exit code where no box could be shown: nothing was done.
constexpr int NoBoxExitCode = 3;

} // namespace

int main(int argc, char **argv) {
    // A reader that goes away (olvan-update | head) must not end the update half-way: the boxes
    // then print to nobody, and their answers still come from standard input.
    std::signal(SIGPIPE, SIG_IGN);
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
    // Every outcome of the update, failures included, ends the program with 0; but where a box
    // could be shown by no way at all, nobody saw what happened, and nothing was written.
    if (ChoosePrefix(line.prefix)) RunOlvanUpdate();
    return SomeBoxUnseen() ? NoBoxExitCode : 0;
}
