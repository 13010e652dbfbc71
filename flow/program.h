// The program as its platform starts it.
#pragma once

// The whole update, from the registry to the last message box: reads the install folder, finds
// the executable, asks, writes the files and says how it went. Every outcome, failures included,
// ends the program normally, with the exit code 0.
void RunOlvanUpdate();
