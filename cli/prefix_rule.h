// Which Wine prefix a run takes: one rule, for the update with its boxes (on the desktop or on the
// terminal) and for --check alike, decided from what the run knows and nothing else.
#pragma once

#include <cstddef>

// What the run knows: whether --prefix named a prefix; whether $WINEPREFIX names one, and whether
// that one's registry holds the game; and how many copies the search found (FindGamePrefixes),
// which it looks for only where PrefixRuleNeedsSearch says so.
struct PrefixFacts {
    bool named = false;
    bool variableSet = false;
    bool variableHoldsGame = false;
    size_t copiesFound = 0;
};

enum PrefixDecision {
    UseNamed,           // the prefix that --prefix names, whatever it holds
    UseVariable,        // $WINEPREFIX's, which holds the game
    UseOnlyCopy,        // the one copy found, which the confirmation names
    PlayerChoosesCopy,  // the player chooses one of the copies found
    PlayerChoosesFolder // none found: the player chooses the prefix, or a folder in it
};

struct PrefixRule {
    PrefixDecision decision;
    // $WINEPREFIX names a prefix that does not hold the game, which the player is told first.
    bool variableLacksGame;
};

// Whether the rule needs the copies that the search finds: only where neither --prefix nor a
// $WINEPREFIX that holds the game decides.
bool PrefixRuleNeedsSearch(const PrefixFacts &facts);

// --prefix, else $WINEPREFIX where it holds the game, else the one copy that the search finds.
// Where $WINEPREFIX names a prefix that does not hold the game (left over from another program,
// say), the player is told, and chooses among the copies found, even one; where nothing is named
// and the search finds several, the player chooses one; where it finds none, a folder.
PrefixRule DecidePrefix(const PrefixFacts &facts);
