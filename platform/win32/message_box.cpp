#include <windows.h>

#include <cwchar>
#include <initializer_list>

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

namespace {

// The dialog in which a copy waits: a message box has no Cancel alone, and cannot be ended from
// outside. Its text and its Cancel, in the dialog font of the system (MS Shell Dlg, which draws
// Japanese through the fonts that Windows links to it); it ends itself once the wait is over, asked
// five times a second on the thread that waits, which holds what the wait was for. A template and
// its items begin on a DWORD, counted from the template's own address.
alignas(4) WORD Template[1024];
wchar_t Cancel[64];
bool (*Done)(void *);
void *DoneContext;

INT_PTR CALLBACK Waiting(HWND dialog, UINT message, WPARAM command, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, 1, 200, nullptr);
        return TRUE;
    case WM_TIMER:
        if (Done(DoneContext)) EndDialog(dialog, IDOK);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(command) == IDCANCEL) EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

// Lays out the dialog's template: the dialog, then its text (the static control 0xFFFF, as a
// message box's text is) and its button, each item on a four-byte boundary. Places and sizes are
// in dialog units.
bool LayOut() {
    size_t at = 0;
    auto words = [&](std::initializer_list<WORD> values) {
        for (WORD value : values) {
            if (at >= sizeof Template / sizeof *Template) return false;
            Template[at++] = value;
        }
        return true;
    };
    auto text = [&](const wchar_t *value) {
        for (; *value; value++)
            if (!words({WORD(*value)})) return false;
        return words({0});
    };
    // A control: its style (no extended style), place and size, ID, class (by its atom), title, and
    // no data of its own.
    auto item = [&](DWORD style, WORD x, WORD y, WORD width, WORD height, WORD id, WORD kind,
                    const wchar_t *title) {
        return (at % 2 == 0 || words({0})) && words({LOWORD(style), HIWORD(style), 0, 0}) &&
               words({x, y, width, height, id, 0xFFFF, kind}) && text(title) && words({0});
    };
    const DWORD style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The dialog: its style, its extended style (a window of the taskbar), two items, its place and
    // size, no menu, the system's class, its caption and its font.
    return words(
               {LOWORD(style), HIWORD(style), LOWORD(WS_EX_APPWINDOW), HIWORD(WS_EX_APPWINDOW)}) &&
           words({2, 0, 0, 260, 66, 0, 0}) && text(Caption) && words({9}) &&
           text(L"MS Shell Dlg") &&
           item(WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 240, 26, 0xFFFF, 0x0082, Text) &&
           item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 200, 44, 50, 14, IDCANCEL,
                0x0080, Cancel);
}

} // namespace

bool PlatformWaitForOtherCopy(uint32_t, bool (*done)(void *context), void *context) {
    if (!Widen(WaitingText, AppCaption) ||
        MultiByteToWideChar(932, 0, CancelLabel, -1, Cancel, sizeof Cancel / sizeof *Cancel) <= 0 ||
        !LayOut())
        return false;
    Done = done;
    DoneContext = context;
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                   reinterpret_cast<LPCDLGTEMPLATEW>(Template), nullptr, Waiting,
                                   0) == IDOK;
}

void PlatformTellWayBack(WayBackNews news, const char *path) {
    // The text, then the file's path (in UTF-8, as the way back holds it), or the folder's, on a
    // line of its own.
    const char *text = news == FilePutBack       ? PutBackText
                       : news == FileTornForGood ? TornText
                                                 : StateFolderRefusedText;
    if (Widen(text, AppCaption) && AddLine("", path)) MessageBoxW(nullptr, Text, Caption, MB_OK);
}
