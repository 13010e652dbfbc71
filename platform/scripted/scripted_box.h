// The message box of the tests: it records every box and gives the answers a test asks for.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct RecordedBox {
    std::string text; // code page 932 bytes, as shown
    std::string caption;
    bool asks; // OK and Cancel, where a box that tells has OK alone
};

// The platform's own boxes are recorded by what they say: "damaged", "close the game: " and the
// holder's name, "waiting for another copy: " and its process ID (a box that asks, answered true
// to wait until the wait is over), "put back: " or "torn: " and the file's path.

// Forgets the boxes shown so far and sets the answers of the boxes that ask, in order: true for
// OK (or Retry). A box that asks past the last answer is answered OK. Where given, beforeAnswer(i)
// runs before the i-th box that asks (from 0) is answered, as what a player does meanwhile.
void ScriptBoxes(std::vector<bool> answers = {},
                 std::function<void(size_t)> beforeAnswer = nullptr);

const std::vector<RecordedBox> &ShownBoxes();
