/* box_text: prints the whole text of the message box on the screen, in UTF-8, as the box's text
 * control holds it: Wine's traces cut a long text short. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(void) {
    static wchar_t text[4096];
    static char utf8[16384];
    /* A message box is a dialog of the system's class, and its text the control 0xFFFF. */
    HWND box = FindWindowW(L"#32770", NULL);
    if (!box || !GetDlgItemTextW(box, 0xFFFF, text, sizeof text / sizeof *text)) return 1;
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
    fwrite(utf8, 1, strlen(utf8), stdout);
    return 0;
}
