#include <windows.h>

#include <cwchar>

#include "platform/platform.h"
#include "texts/messages.h"

namespace {

// The texts are code page 932, converted from it whatever the system's code page is, and shown by
// the wide calls: legible on a Windows of any language, or with its UTF-8 setting.
wchar_t Text[2048];
wchar_t Caption[512];

bool Widen(const char *text, const char *caption) {
    return MultiByteToWideChar(932, 0, text, -1, Text, sizeof Text / sizeof *Text) > 0 &&
           MultiByteToWideChar(932, 0, caption, -1, Caption, sizeof Caption / sizeof *Caption) > 0;
}

} // namespace

void PlatformTell(const char *text, const char *caption) {
    if (Widen(text, caption)) MessageBoxW(nullptr, Text, Caption, MB_OK);
}

// Cancel, Esc and the close box answer IDCANCEL; a box that cannot be shown answers 0.
bool PlatformAsk(const char *text, const char *caption) {
    return Widen(text, caption) &&
           MessageBoxW(nullptr, Text, Caption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void PlatformTellWayBack(WayBackNews news, const char *path) {
    // The text, then the file's path (in UTF-8, as the way back holds it) on a line of its own.
    if (!Widen(news == FilePutBack ? PutBackText : TornText, AppCaption)) return;
    const size_t length = wcslen(Text);
    const size_t room = sizeof Text / sizeof *Text;
    if (length + 3 >= room) return;
    wcscpy(Text + length, L"\n\n");
    if (!MultiByteToWideChar(CP_UTF8, 0, path, -1, Text + length + 2, int(room - length - 2)))
        return;
    MessageBoxW(nullptr, Text, Caption, MB_OK);
}
