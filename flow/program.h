// The program as its platform starts it.
#pragma once

#include <cstdint>

// How a run ended, each with the exit code that says so.
enum RunEnd : int32_t {
    RunDone = 0,        // the run went as far as it could: its boxes said how it went
    RunDamaged = 4,     // this copy of the program is damaged (payload/sum.h): nothing was written
    RunGameRunning = 5, // the game was running, and the player did not wait for it to close:
                        // nothing was written
};

// The whole update, from the registry to the last message box: reads the install folder, finds
// the executable, holds the payloads to their sums, asks, waits for a running game to be closed,
// writes the files and says how it went.
RunEnd RunOlvanUpdate();
