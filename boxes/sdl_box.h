// A message box drawn by SDL.
#pragma once

// Whether SDL can be loaded to draw boxes.
bool SdlCanShowBoxes();

// Shows the box, with OK and Cancel and a question mark where it asks, else with OK alone, and sets
// *ok to whether OK was chosen (the close box cancels); false when SDL cannot show one.
bool ShowSdlBox(const char *text, const char *caption, bool asks, bool *ok);
