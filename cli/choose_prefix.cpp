#include "cli/choose_prefix.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boxes/boxes.h"
#include "boxes/terminal_box.h"
#include "boxes/way.h"
#include "launchers/prefix_search.h"
#include "platform/posix/wine_prefix.h"
#include "shared/translation.h"
#include "texts/messages.h"
#include "wine/cp932.h"

namespace {

const char *const LauncherNames[] = {
    "Wine",
    "winetricks",
    "Steam",
    "Lutris",
    "Bottles",
    "Heroic",
    "umu-launcher",
    "Faugus Launcher",
    "CrossOver",
    "PlayOnLinux",
    N_("Wine's menu"), // an entry that Wine's menu builder wrote
    N_("home"),        // a folder of the home
};
static_assert(sizeof LauncherNames / sizeof LauncherNames[0] == LauncherHome + 1,
              "a name for each launcher");

const char *LauncherName(Launcher launcher) {
    return launcher >= LauncherWineMenu ? _(LauncherNames[launcher]) : LauncherNames[launcher];
}

// The texts of the native program's own dialogs.
constexpr char SeveralText[] = N_("Several copies of Olvan were found.\n"
                                  "Choose the one to update.");
constexpr char SeveralOnTerminalText[] = N_("Several copies of Olvan were found.\n"
                                            "Type the number of the one to update.");
// TRANSLATORS: %s is the folder of the prefix that the variable WINEPREFIX names.
constexpr char ElsewhereText[] = N_("Olvan is not installed in %s, the prefix that WINEPREFIX "
                                    "names.\nIt was found in these. Choose the one to update.");
constexpr char PatchLabel[] = N_("Update");
constexpr char NoneFoundText[] = N_("No Wine prefix with Olvan installed was found.");
constexpr char NoneAtVariableText[] = N_("Olvan was found neither in %s, the prefix that "
                                         "WINEPREFIX names, nor anywhere else.");
constexpr char LookedText[] =
    N_("Looked in:\n"
       "- ~/.wine and the prefixes of winetricks\n"
       "- the prefixes of Steam (Proton), Lutris, Bottles, Heroic, umu-launcher, Faugus Launcher, "
       "CrossOver and PlayOnLinux\n"
       "- the prefixes that Wine's entries in the menu and on the desktop name\n"
       "- the prefixes in the home folder\n\n"
       "Choose the Wine prefix where Olvan is installed, or the game's folder.");
constexpr char ChooseFolderLabel[] = N_("Choose a folder...");
constexpr char ChooserText[] = N_("The Wine prefix where Olvan is installed, or the game's folder");
// TRANSLATORS: %s is the folder that the player chose.
constexpr char NotInPrefixText[] = N_("%s is not in a Wine prefix.\n\n"
                                      "Choose a folder that holds user.reg and drive_c, or the "
                                      "game's folder in it.");
constexpr char NoChooserText[] = N_("No folder chooser can be shown here.\n"
                                    "In a terminal, run \"olvan-update --prefix FOLDER\" to name "
                                    "the prefix.");
// TRANSLATORS: below the confirmation; the prefix, and its launcher with the game's name there.
constexpr char PrefixNoteFormat[] = N_("Wine prefix: %s (%s)");

// The game's folder of a prefix found, in UTF-8.
const char *FolderOf(const FoundPrefix &found, char (&utf8)[800]) {
    if (!Cp932ToUtf8(found.installFolder, std::strlen(found.installFolder), utf8, sizeof utf8,
                     false))
        std::strcpy(utf8, "?");
    return utf8;
}

// "LAUNCHER: NAME", or the launcher alone where it keeps no name.
void Describe(const FoundPrefix &found, char *out, size_t room) {
    std::snprintf(out, room, "%s%s%s", LauncherName(found.launcher), found.name[0] ? ": " : "",
                  found.name);
}

// The copies found as rows to choose from: for a table, each one's launcher, its name there, its
// prefix and its game's folder; in a line, "PREFIX  (LAUNCHER: NAME, FOLDER)".
constexpr size_t MaxRows = 64;
struct Table {
    const FoundPrefix *copies[MaxRows];
    char described[MaxRows][320];
    char folders[MaxRows][800];
    char lines[MaxRows][PATH_MAX + 1200];
    ChoiceRow rows[MaxRows];
    size_t count;
};
Table Copies;

// On the terminal, in order of path, so that the numbers are those of --list; in a window, the
// copy used last first.
ChoiceList MakeRows(const FoundPrefixes &found, bool lastUsedFirst) {
    Copies.count = found.Count() < MaxRows ? found.Count() : MaxRows;
    for (size_t i = 0; i < Copies.count; i++) Copies.copies[i] = &found[i];
    if (lastUsedFirst)
        std::qsort(Copies.copies, Copies.count, sizeof *Copies.copies,
                   [](const void *a, const void *b) {
                       const FoundPrefix &x = **static_cast<const FoundPrefix *const *>(a);
                       const FoundPrefix &y = **static_cast<const FoundPrefix *const *>(b);
                       if (x.lastUsed != y.lastUsed) return x.lastUsed > y.lastUsed ? -1 : 1;
                       return std::strcmp(x.path, y.path);
                   });
    for (size_t i = 0; i < Copies.count; i++) {
        const FoundPrefix &copy = *Copies.copies[i];
        Describe(copy, Copies.described[i], sizeof Copies.described[i]);
        FolderOf(copy, Copies.folders[i]);
        std::snprintf(Copies.lines[i], sizeof Copies.lines[i], "%s  (%s, %s)", copy.path,
                      Copies.described[i], Copies.folders[i]);
        Copies.rows[i] = {{LauncherName(copy.launcher), copy.name, copy.path, Copies.folders[i]},
                          Copies.lines[i]};
    }
    return {
        {_("Launcher"), _("Name"), _("Wine prefix"), _("Game folder")}, Copies.rows, Copies.count};
}

char Text[PATH_MAX + 2048];
char Note[PATH_MAX + 400];

// The player chooses one of the copies found, under text; false where none is chosen.
bool ChooseAmong(const FoundPrefixes &found, const char *text) {
    const bool terminal = BoxesGoToTerminal();
    const ChoiceList list = MakeRows(found, !terminal);
    const long chosen = ShowChoice(text, AppCaption, list, _(PatchLabel));
    if (chosen < 0) return false;
    SetWinePrefix(Copies.copies[chosen]->path);
    return true;
}

// Nothing found: says so, first in why, and where the search looked, and has the player choose the
// prefix, or a folder in it, by hand; false where none is chosen.
bool ChooseByHand(const char *why) {
    std::snprintf(Text, sizeof Text, "%s\n\n%s", why, _(LookedText));
    const char *home = std::getenv("HOME");
    for (;;) {
        if (!ShowQuestion(Text, AppCaption, _(ChooseFolderLabel))) return false;
        char folder[PATH_MAX], prefix[PATH_MAX];
        const WayResult result =
            ShowFolderChooser(_(ChooserText), AppCaption, home, folder, sizeof folder);
        if (result == WayUnavailable) {
            ShowMessage(_(NoChooserText), AppCaption);
            return false;
        }
        if (result == WayCancel) return false;
        if (FindPrefixAbove(folder, prefix)) {
            SetWinePrefix(prefix);
            return true;
        }
        std::snprintf(Text, sizeof Text, _(NotInPrefixText), folder);
    }
}

// The prefix named on the command line, else $WINEPREFIX, where one is.
const char *Named(const char *named) {
    if (named) return named;
    const char *variable = std::getenv("WINEPREFIX");
    return variable && *variable ? variable : nullptr;
}

} // namespace

bool ChoosePrefix(const char *named) {
    if (named) {
        SetWinePrefix(named);
        return true;
    }
    // $WINEPREFIX, where it holds the game; where it does not, it may be left over from another
    // program, and the search offers the copies that it finds.
    const char *variable = Named(nullptr);
    if (variable && PrefixHoldsGame(variable)) {
        SetWinePrefix(variable);
        return true;
    }
    FoundPrefixes found;
    FindGamePrefixes(&found);
    if (found.Count() == 0) {
        char why[PATH_MAX + 400];
        if (variable)
            std::snprintf(why, sizeof why, _(NoneAtVariableText), variable);
        else
            std::snprintf(why, sizeof why, "%s", _(NoneFoundText));
        return ChooseByHand(why);
    }
    if (variable) {
        std::snprintf(Text, sizeof Text, _(ElsewhereText), variable);
        return ChooseAmong(found, Text);
    }
    // The terminal's words ask for a number.
    if (found.Count() > 1)
        return ChooseAmong(found, BoxesGoToTerminal() ? _(SeveralOnTerminalText) : _(SeveralText));
    // One copy: the player did not choose it, so its confirmation says which it is.
    SetWinePrefix(found[0].path);
    char described[320];
    Describe(found[0], described, sizeof described);
    if (BoxesGoToTerminal()) {
        std::snprintf(Note, sizeof Note, _("Wine prefix: %s  (%s)"), found[0].path, described);
        PrintTerminalLine(Note);
    } else {
        std::snprintf(Note, sizeof Note, _(PrefixNoteFormat), found[0].path, described);
        SetQuestionNote(Note);
    }
    return true;
}

bool ChoosePrefixWithoutBoxes(const char *named) {
    if (const char *chosen = Named(named)) {
        SetWinePrefix(chosen);
        return true;
    }
    FoundPrefixes found;
    FindGamePrefixes(&found);
    if (found.Count() == 1) {
        SetWinePrefix(found[0].path);
        return true;
    }
    if (found.Count() == 0) {
        std::fprintf(stderr, "olvan-update: %s\n", _("no Wine prefix here holds the game"));
        return false;
    }
    std::fprintf(stderr, "olvan-update: %s\n",
                 _("several Wine prefixes hold the game; name one with --prefix:"));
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
        std::fprintf(stderr, "olvan-update: %s\n", _("no Wine prefix here holds the game"));
}
