// A message box on the terminal, for a player without a display and for scripts:
//
//   === Olvan update ===
//   Olvan.exeをバージョン1.04に
//   書き換えてよろしいですか？
//   [OK] [Cancel]
//   -> OK
//
// The caption between "=== " and " ===", the text in UTF-8 with its line breaks, the buttons, and
// after the answer has been read, the button chosen ("-> OK", "-> Cancel") and an empty line.
// Answers are read from standard input a line at a time: an empty line chooses the default button
// (OK), "c" or "cancel" chooses Cancel, "o" or "ok" chooses OK; the end of input is the close box
// ("-> closed"), which cancels. Any other line asks again.
#pragma once

#include <cstddef>

// Shows the box, with OK and Cancel where it asks, else with OK alone; true when OK was chosen.
// Where answered, the box is printed with its answer OK and nothing is read.
bool ShowTerminalBox(const char *text, const char *caption, bool asks, bool answered = false);

// The lines of the choices of a box, in UTF-8.
class TerminalChoices {
  public:
    virtual size_t Count() const = 0;
    // Writes the line of choice i into out, which has room bytes.
    virtual void Line(size_t i, char *out, size_t room) const = 0;

  protected:
    ~TerminalChoices() = default;
};

// A box that lists choices, numbered from 1, with the buttons "[1] [2] ... [Cancel]", and reads
// which one: a number chooses it ("-> 2"); an empty line, "c" or "cancel" chooses none
// ("-> Cancel"), and so does the end of input ("-> closed"). Returns the index, or -1 for none.
int ShowTerminalChoice(const char *text, const char *caption, const TerminalChoices &choices);

// Prints a line of UTF-8 text on the terminal, as the boxes print theirs.
void PrintTerminalLine(const char *text);
