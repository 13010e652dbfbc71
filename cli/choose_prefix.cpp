#include "cli/choose_prefix.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launchers/prefix_search.h"
#include "platform/platform.h"
#include "platform/posix/message_box.h"
#include "platform/posix/terminal_box.h"
#include "platform/posix/wine_prefix.h"
#include "texts/messages.h"
#include "wine/cp932.h"

namespace {

constexpr size_t MaxFound = 16;
FoundPrefix Found[MaxFound];

// "PREFIX  (FOLDER)" lines for the choice, and the game's folder in UTF-8 for the list.
char Folders[MaxFound][800];
char Lines[MaxFound][PATH_MAX + 820];

const char *FolderOf(size_t i) {
    if (!Cp932ToUtf8(Found[i].installFolder, std::strlen(Found[i].installFolder), Folders[i],
                     sizeof Folders[i], false))
        std::strcpy(Folders[i], "?");
    return Folders[i];
}

} // namespace

bool ChoosePrefix(const char *named) {
    const char *variable = std::getenv("WINEPREFIX");
    if (named || (variable && *variable)) {
        SetWinePrefix(named ? named : variable);
        return true;
    }
    const size_t count = FindGamePrefixes(Found, MaxFound);
    if (count == 0) {
        SetWinePrefix(nullptr);
        return true;
    }
    if (count == 1) {
        SetWinePrefix(Found[0].path);
        if (BoxesGoToTerminal()) {
            std::snprintf(Lines[0], sizeof Lines[0], "Wine prefix: %s", Found[0].path);
            PrintTerminalLine(Lines[0]);
        }
        return true;
    }
    if (!BoxesGoToTerminal()) {
        PlatformTell(SeveralFoundSdlText, AppCaption);
        return false;
    }
    const char *choices[MaxFound];
    for (size_t i = 0; i < count; i++) {
        std::snprintf(Lines[i], sizeof Lines[i], "%.4095s  (%.799s)", Found[i].path, FolderOf(i));
        choices[i] = Lines[i];
    }
    const int chosen = ShowTerminalChoice(SeveralFoundText, AppCaption, choices, count);
    if (chosen < 0) return false;
    SetWinePrefix(Found[chosen].path);
    return true;
}

void ListGamePrefixes() {
    const size_t count = FindGamePrefixes(Found, MaxFound);
    for (size_t i = 0; i < count; i++) std::printf("%s\t%s\n", Found[i].path, FolderOf(i));
    if (count == 0) std::fputs("olvan-update: no Wine prefix here holds the game\n", stderr);
}
