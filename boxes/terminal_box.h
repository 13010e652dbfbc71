// The boxes on the terminal, for a player without a display and for scripts:
//
//   === Olvan update ===
//   Olvan.exeをバージョン1.04に
//   書き換えてよろしいですか？
//   [OK] [Cancel]
//   -> OK
//
// The caption between "=== " and " ===", the text with its line breaks, the box's note where it has
// one (after an empty line), the buttons, and after the answer has been read, the button chosen
// ("-> OK", "-> Cancel") and an empty line. Answers are
// read from standard input a line at a time: an empty line chooses the default button (OK), "c" or
// "cancel" chooses Cancel, "o" or "ok" chooses OK; the end of input is the close box ("-> closed"),
// which cancels. Any other line asks again. The terminal shows boxes where someone can read or
// answer them: where standard input or output is a terminal, or standard input a pipe or a file
// that a script feeds, or every box that asks is answered already; not where a program started
// from the desktop's menu reads from /dev/null and writes to a log. Texts are UTF-8.
#pragma once

#include "boxes/backend.h"

// How the answer to a box is had: read from standard input, or given already.
enum TerminalAnswer { TerminalReads, TerminalAnsweredOk, TerminalAnsweredCancel };

// Shows the box, with OK and Cancel where it asks (Retry and Cancel where it retries: "r",
// "retry" or an empty line chooses Retry, "-> Retry"), else with OK alone; true when OK or Retry
// was chosen, false for Cancel and for the end of input. Where answered already, the box is
// printed with that answer and nothing is read.
bool ShowTerminalBox(const Box &box, TerminalAnswer answer = TerminalReads);
