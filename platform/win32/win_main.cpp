// The Windows program's entry: the runtime's start-up code calls WinMain, and its result becomes
// the exit code: 0, but where the program is damaged or the game was left running (flow/program.h).
#include <windows.h>

#include "flow/program.h"

// The program reads none of its arguments: a command line or a show-window value changes nothing.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return RunOlvanUpdate();
}
