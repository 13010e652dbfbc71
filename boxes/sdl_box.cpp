// SDL 2's message box, loaded when a box is to be shown: the way of last resort before the
// terminal. On X11 it draws with the X server's own fonts, Latin letters smaller than Japanese, and
// where the server has none that it can use it shows nothing and says so; it has no list and no
// folder chooser, so the player chooses a copy by answering a box for each in turn.
#include <SDL_messagebox.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "boxes/way.h"

namespace {

constexpr int OkButton = 1, CancelButton = 2;

using ShowMessageBoxCall = int (*)(const SDL_MessageBoxData *, int *);
using GetErrorCall = const char *(*)();

ShowMessageBoxCall ShowMessageBox;
GetErrorCall GetError;
bool Tried = false;

bool LoadSdl() {
    if (!Tried) {
        Tried = true;
        void *library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            WayFailed("libSDL2-2.0.so.0 cannot be loaded");
            return false;
        }
        ShowMessageBox = reinterpret_cast<ShowMessageBoxCall>(dlsym(library, "SDL_ShowMessageBox"));
        GetError = reinterpret_cast<GetErrorCall>(dlsym(library, "SDL_GetError"));
        if (!ShowMessageBox || !GetError) WayFailed("libSDL2-2.0.so.0 has no SDL_ShowMessageBox");
        // SDL's X11 box takes its locale from the environment, and draws UTF-8 only in a locale
        // of UTF-8: without one (LANG unset, or C), it would draw the text up to its first
        // Japanese letter, and a Cancel button without a label.
        if (!EnvironmentIsUtf8()) setenv("LC_ALL", "C.UTF-8", 1);
    }
    return ShowMessageBox && GetError;
}

char Text[4096];

WayResult ShowBox(const Box &box, const char *below) {
    if (!LoadSdl()) return WayUnavailable;
    std::snprintf(Text, sizeof Text, "%s%s%s", box.text, below ? "\n\n" : "", below ? below : "");
    // The buttons of a Japanese Windows: OK and キャンセル.
    const SDL_MessageBoxButtonData okOnly[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         OkButton, box.okLabel ? box.okLabel : "OK"},
    };
    const SDL_MessageBoxButtonData okCancel[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, OkButton, box.okLabel ? box.okLabel : "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, CancelButton,
         "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB"},
    };
    const SDL_MessageBoxData data = {
        box.asks ? uint32_t(SDL_MESSAGEBOX_INFORMATION) : 0u,
        nullptr,
        box.caption,
        Text,
        box.asks ? 2 : 1,
        box.asks ? okCancel : okOnly,
        nullptr,
    };
    int button = -1;
    if (ShowMessageBox(&data, &button) < 0) {
        WayFailed("%s", GetError());
        return WayUnavailable;
    }
    // The close box chooses no button: it cancels where there is a Cancel.
    return button == OkButton || !box.asks ? WayOk : WayCancel;
}

WayResult Show(const Box &box) {
    return ShowBox(box, box.note);
}

// A box for each row in turn, until one is answered OK: Return takes the row, Escape goes on to
// the next; past the last, nothing is chosen.
WayResult Choose(const Box &box, const ChoiceList &list, size_t *chosen) {
    for (size_t i = 0; i < list.count; i++) {
        const WayResult result = ShowBox(box, list.rows[i].line);
        if (result != WayCancel) {
            *chosen = i;
            return result;
        }
    }
    return WayCancel;
}

} // namespace

const BoxWay SdlWay = {"sdl", Show, Choose, nullptr};
