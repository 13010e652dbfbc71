#include "cli/choose_prefix.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boxes/message_box.h"
#include "boxes/terminal_box.h"
#include "launchers/prefix_search.h"
#include "platform/platform.h"
#include "platform/posix/wine_prefix.h"
#include "texts/messages.h"
#include "wine/cp932.h"

namespace {

// The game's folder of a prefix found, in UTF-8.
const char *FolderOf(const FoundPrefix &found, char (&utf8)[800]) {
    if (!Cp932ToUtf8(found.installFolder, std::strlen(found.installFolder), utf8, sizeof utf8,
                     false))
        std::strcpy(utf8, "?");
    return utf8;
}

// "PREFIX  (FOLDER)", a line for each prefix found.
class FoundLines final : public TerminalChoices {
  public:
    explicit FoundLines(const FoundPrefixes &found) : found_(found) {}
    size_t Count() const override { return found_.Count(); }
    void Line(size_t i, char *out, size_t room) const override {
        char folder[800];
        std::snprintf(out, room, "%s  (%s)", found_[i].path, FolderOf(found_[i], folder));
    }

  private:
    const FoundPrefixes &found_;
};

// Chooses the prefix named on the command line, else $WINEPREFIX, where one is.
bool ChooseNamedPrefix(const char *named) {
    const char *variable = std::getenv("WINEPREFIX");
    if (!named && !(variable && *variable)) return false;
    SetWinePrefix(named ? named : variable);
    return true;
}

} // namespace

bool ChoosePrefix(const char *named) {
    if (ChooseNamedPrefix(named)) return true;
    FoundPrefixes found;
    FindGamePrefixes(&found);
    if (found.Count() == 0) {
        SetWinePrefix(nullptr);
        return true;
    }
    if (found.Count() == 1) {
        SetWinePrefix(found[0].path);
        if (BoxesGoToTerminal()) {
            char line[sizeof found[0].path + 16];
            std::snprintf(line, sizeof line, "Wine prefix: %s", found[0].path);
            PrintTerminalLine(line);
        }
        return true;
    }
    if (!BoxesGoToTerminal()) {
        PlatformTell(SeveralFoundSdlText, AppCaption);
        return false;
    }
    const int chosen = ShowTerminalChoice(SeveralFoundText, AppCaption, FoundLines(found));
    if (chosen < 0) return false;
    SetWinePrefix(found[size_t(chosen)].path);
    return true;
}

bool ChoosePrefixWithoutBoxes(const char *named) {
    if (ChooseNamedPrefix(named)) return true;
    FoundPrefixes found;
    FindGamePrefixes(&found);
    if (found.Count() == 1) {
        SetWinePrefix(found[0].path);
        return true;
    }
    if (found.Count() == 0) {
        std::fputs("olvan-update: no Wine prefix here holds the game\n", stderr);
        return false;
    }
    std::fputs("olvan-update: several Wine prefixes hold the game; name one with --prefix:\n",
               stderr);
    for (size_t i = 0; i < found.Count(); i++) std::fprintf(stderr, "  %s\n", found[i].path);
    return false;
}

void ListGamePrefixes() {
    FoundPrefixes found;
    FindGamePrefixes(&found);
    char folder[800];
    for (size_t i = 0; i < found.Count(); i++)
        std::printf("%s\t%s\n", found[i].path, FolderOf(found[i], folder));
    if (found.Count() == 0)
        std::fputs("olvan-update: no Wine prefix here holds the game\n", stderr);
}
