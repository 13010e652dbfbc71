#include "cli/choose_prefix.h"

#include <pthread.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "boxes/backend.h"
#include "boxes/boxes.h"
#include "cli/copies_table.h"
#include "cli/prefix_rule.h"
#include "launchers/found_prefix.h"
#include "launchers/game_search.h"
#include "launchers/paths.h"
#include "launchers/prefix_game.h"
#include "platform/posix/wine_prefix.h"
#include "shared/translation.h"
#include "texts/messages.h"

namespace {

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
// TRANSLATORS: below the confirmation; the prefix that the player chose in the folder chooser.
constexpr char ChosenNoteFormat[] = N_("Wine prefix: %s (chosen by hand)");

// TRANSLATORS: on standard error, for --check; %s is the folder of the prefix that the variable
// WINEPREFIX names. The prefixes follow, a line each.
constexpr char ElsewhereWithoutBoxesText[] =
    N_("Olvan is not installed in %s, the prefix that "
       "WINEPREFIX names; name one of these with --prefix:");

char Text[PATH_MAX + 2048];
char Note[PATH_MAX + 400];

// A path as the boxes show it: whole on the terminal, and in a box on the desktop as PathInABox
// shows it.
struct ShownPath {
    explicit ShownPath(const char *path) {
        if (BoxesGoToTerminal())
            std::snprintf(text, sizeof text, "%s", path);
        else
            PathInABox(path, text, sizeof text);
    }
    char text[PATH_MAX + 256];
};

// $WINEPREFIX, where it names a prefix.
const char *Variable() {
    const char *variable = std::getenv("WINEPREFIX");
    return variable && *variable ? variable : nullptr;
}

void *FindPrefixesOnThread(void *found) {
    FindGamePrefixes(static_cast<FoundPrefixes *>(found));
    return nullptr;
}

// The search, and where boxes follow it, their backend readied meanwhile (GTK loaded, the display
// opened): the first box comes as soon as the search ends.
void SearchReadyingBoxes(FoundPrefixes *found, bool boxesFollow) {
    pthread_t searching;
    if (!boxesFollow || pthread_create(&searching, nullptr, FindPrefixesOnThread, found) != 0) {
        FindPrefixesOnThread(found);
        return;
    }
    PrepareBoxes();
    pthread_join(searching, nullptr);
}

// The rule of this run (cli/prefix_rule.h), with the copies that the search finds where it needs
// them, in found; where boxesFollow, their backend is readied while the search runs.
PrefixRule RuleOfThisRun(const char *named, const char *variable, FoundPrefixes *found,
                         bool boxesFollow) {
    PrefixFacts facts;
    facts.named = named != nullptr;
    facts.variableSet = variable != nullptr;
    facts.variableHoldsGame = variable && !named && PrefixHoldsGame(variable);
    if (PrefixRuleNeedsSearch(facts)) {
        SearchReadyingBoxes(found, boxesFollow);
        facts.copiesFound = found->Count();
    }
    return DecidePrefix(facts);
}

// Takes the copy, and names it below the confirmation, whichever way it was chosen: the player
// checks it before a file is written.
void TakeCopy(const FoundPrefix &copy) {
    SetWinePrefix(copy.path);
    char described[320];
    DescribeCopy(copy, described, sizeof described);
    std::snprintf(Note, sizeof Note, _(PrefixNoteFormat), ShownPath(copy.path).text, described);
    SetQuestionNote(Note);
}

// The player chooses one of the copies found, under text; false where none is chosen.
bool ChooseAmong(const FoundPrefixes &found, const char *text) {
    const ChoiceList list = CopiesAsRows(found, !BoxesGoToTerminal());
    const long chosen = ShowChoice(text, AppCaption, list, _(PatchLabel));
    if (chosen < 0) return false;
    TakeCopy(CopyOfRow(size_t(chosen)));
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
        const BackendResult result =
            ShowFolderChooser(_(ChooserText), AppCaption, home, folder, sizeof folder);
        if (result == BackendUnavailable) {
            ShowMessage(_(NoChooserText), AppCaption);
            return false;
        }
        if (result == BackendCancel) return false;
        if (FindPrefixAbove(folder, prefix)) {
            SetWinePrefix(prefix);
            std::snprintf(Note, sizeof Note, _(ChosenNoteFormat), ShownPath(prefix).text);
            SetQuestionNote(Note);
            return true;
        }
        std::snprintf(Text, sizeof Text, _(NotInPrefixText), ShownPath(folder).text);
    }
}

} // namespace

bool ChoosePrefix(const char *named) {
    const char *variable = Variable();
    FoundPrefixes found;
    const PrefixRule rule = RuleOfThisRun(named, variable, &found, !BoxesGoToTerminal());
    switch (rule.decision) {
    case UseNamed:
        SetWinePrefix(named);
        return true;
    case UseVariable:
        SetWinePrefix(variable);
        return true;
    case UseOnlyCopy:
        // The player did not choose it, so its confirmation says which it is.
        TakeCopy(found[0]);
        return true;
    case PlayerChoosesCopy:
        if (rule.variableLacksGame)
            std::snprintf(Text, sizeof Text, _(ElsewhereText), ShownPath(variable).text);
        else
            // The terminal's words ask for a number.
            std::snprintf(Text, sizeof Text, "%s",
                          BoxesGoToTerminal() ? _(SeveralOnTerminalText) : _(SeveralText));
        return ChooseAmong(found, Text);
    case PlayerChoosesFolder: {
        char why[PATH_MAX + 400];
        if (rule.variableLacksGame)
            std::snprintf(why, sizeof why, _(NoneAtVariableText), ShownPath(variable).text);
        else
            std::snprintf(why, sizeof why, "%s", _(NoneFoundText));
        return ChooseByHand(why);
    }
    }
    return false;
}

bool ChoosePrefixWithoutBoxes(const char *named) {
    const char *variable = Variable();
    FoundPrefixes found;
    const PrefixRule rule = RuleOfThisRun(named, variable, &found, false);
    switch (rule.decision) {
    case UseNamed:
        SetWinePrefix(named);
        return true;
    case UseVariable:
        SetWinePrefix(variable);
        return true;
    case UseOnlyCopy:
        SetWinePrefix(found[0].path);
        return true;
    case PlayerChoosesCopy:
        std::fputs("olvan-update: ", stderr);
        if (rule.variableLacksGame)
            std::fprintf(stderr, _(ElsewhereWithoutBoxesText), variable);
        else
            std::fputs(_("several Wine prefixes hold the game; name one with --prefix:"), stderr);
        std::fputc('\n', stderr);
        for (size_t i = 0; i < found.Count(); i++) std::fprintf(stderr, "  %s\n", found[i].path);
        return false;
    case PlayerChoosesFolder:
        std::fputs("olvan-update: ", stderr);
        if (rule.variableLacksGame)
            std::fprintf(stderr, _(NoneAtVariableText), variable);
        else
            std::fputs(_("no Wine prefix here holds the game"), stderr);
        std::fputc('\n', stderr);
        return false;
    }
    return false;
}
