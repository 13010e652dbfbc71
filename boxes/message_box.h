// How the native program's boxes are shown, besides the platform's own calls.
#pragma once

// Answers OK to every box that asks, without asking (--yes).
void AnswerYes();

// Whether the boxes go to the terminal: where no display can be had, or SDL cannot be loaded.
bool BoxesGoToTerminal();
