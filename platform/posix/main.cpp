// The native program's entry.
#include "flow/program.h"

int main() {
    RunOlvanUpdate();
    return 0;
}
