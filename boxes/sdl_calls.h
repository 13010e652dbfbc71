// The one call of SDL 2 that the boxes make, SDL_ShowMessageBox, with its structures and values as
// the library's ABI has them. SDL is loaded when a box is shown, so that the program runs where it
// is not installed, and its headers are not needed to build the program; the unit tests hold
// these against SDL's own headers.
#pragma once

#include <cstdint>

namespace sdl2 {

constexpr uint32_t MessageBoxWarning = 0x20;      // SDL_MESSAGEBOX_WARNING
constexpr uint32_t MessageBoxInformation = 0x40;  // SDL_MESSAGEBOX_INFORMATION
constexpr uint32_t ButtonReturnKeyDefault = 0x01; // SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT
constexpr uint32_t ButtonEscapeKeyDefault = 0x02; // SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT

struct MessageBoxButtonData {
    uint32_t flags;
    int buttonId;
    const char *text;
};

struct MessageBoxData {
    uint32_t flags;
    void *window;
    const char *title;
    const char *message;
    int buttonCount;
    const MessageBoxButtonData *buttons;
    const void *colorScheme;
};

using ShowMessageBoxCall = int (*)(const MessageBoxData *, int *);
using GetErrorCall = const char *(*)();

} // namespace sdl2
