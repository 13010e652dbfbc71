// The native program's message boxes: SDL's where a display can be had, else a text box on the
// terminal.
#include "boxes/message_box.h"

#include <cstdlib>
#include <initializer_list>

#include "boxes/sdl_box.h"
#include "boxes/terminal_box.h"
#include "platform/platform.h"

namespace {

bool Yes = false;

bool DisplayNamed() {
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

bool ShowBox(const char *text, const char *caption, bool asks) {
    bool ok;
    if (DisplayNamed() && ShowSdlBox(text, caption, asks, &ok)) return ok;
    return ShowTerminalBox(text, caption, asks);
}

} // namespace

void AnswerYes() {
    Yes = true;
}

bool BoxesGoToTerminal() {
    return !DisplayNamed() || !SdlCanShowBoxes();
}

void PlatformTell(const char *text, const char *caption) {
    ShowBox(text, caption, false);
}

bool PlatformAsk(const char *text, const char *caption) {
    if (!Yes) return ShowBox(text, caption, true);
    // Answered already: the terminal still shows the box, with its answer, for the record.
    if (BoxesGoToTerminal()) ShowTerminalBox(text, caption, true, true);
    return true;
}
