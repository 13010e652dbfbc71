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

// Adds to the text an empty line, then label (code page 932) and what (UTF-8, as the system gave
// it) on a line of their own; false, leaving the text as it was, where they do not fit.
bool AddLine(const char *label, const char *what) {
    const size_t room = sizeof Text / sizeof *Text;
    const size_t before = wcslen(Text);
    size_t length = before;
    if (length + 3 >= room) return false;
    wcscpy(Text + length, L"\n\n");
    length += 2;
    const int n = MultiByteToWideChar(932, 0, label, -1, Text + length, int(room - length));
    if (n > 0 && MultiByteToWideChar(CP_UTF8, 0, what, -1, Text + length + size_t(n - 1),
                                     int(room - length - size_t(n - 1))) > 0)
        return true;
    Text[before] = 0;
    return false;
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

void PlatformTellDamaged() {
    if (Widen(DamagedText, AppCaption)) MessageBoxW(nullptr, Text, Caption, MB_OK | MB_ICONERROR);
}

bool PlatformAskToCloseGame(const char *holder) {
    if (!Widen(GameRunningText, AppCaption)) return false;
    // The program that holds the file, where the system named it: the box stands without it.
    if (*holder) AddLine(HolderText, holder);
    return MessageBoxW(nullptr, Text, Caption, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY;
}

void PlatformTellWayBack(WayBackNews news, const char *path) {
    // The text, then the file's path (in UTF-8, as the way back holds it) on a line of its own.
    if (Widen(news == FilePutBack ? PutBackText : TornText, AppCaption) && AddLine("", path))
        MessageBoxW(nullptr, Text, Caption, MB_OK);
}
