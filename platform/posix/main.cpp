// The native program's entry.
#include <csignal>

#include "flow/program.h"

int main() {
    // A reader that goes away (olvan-update | head) must not end the update half-way: the boxes
    // then print to nobody, and their answers still come from standard input.
    std::signal(SIGPIPE, SIG_IGN);
    RunOlvanUpdate();
    return 0;
}
