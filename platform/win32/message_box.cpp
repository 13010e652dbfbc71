#include <windows.h>

#include "platform/platform.h"

void PlatformTell(const char *text, const char *caption) {
    MessageBoxA(nullptr, text, caption, MB_OK);
}

// Cancel, Esc and the close box answer IDCANCEL; a box that cannot be shown answers 0.
bool PlatformAsk(const char *text, const char *caption) {
    return MessageBoxA(nullptr, text, caption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}
