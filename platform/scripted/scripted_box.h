// The message box of the tests: it records every box and gives the answers a test asks for.
#pragma once

#include <string>
#include <vector>

struct RecordedBox {
    std::string text; // code page 932 bytes, as shown
    std::string caption;
    bool asks; // OK and Cancel, where a box that tells has OK alone
};

// Forgets the boxes shown so far and sets the answers of the boxes that ask, in order: true for
// OK. A box that asks past the last answer is answered OK.
void ScriptBoxes(std::vector<bool> answers = {});

const std::vector<RecordedBox> &ShownBoxes();
