// Which prefix a run takes, the one rule that the update, its terminal and --check share: a table
// of what a run may know, and what it takes.
#include <cstddef>
#include <memory>

#include "gtest/gtest.h"

#include "cli/prefix_rule.h"

namespace {

// The order of precedence: --prefix wins over everything; then WINEPREFIX, when it holds the game;
// then the search, whose count of copies chooses. variableLacksGame is set only when WINEPREFIX is
// set without the game and nothing is named.
TEST(PrefixRule, TakesTheNamedPrefixThenTheVariableThenTheOneCopyFound) {
    const struct {
        const char *what;
        bool named, variableSet, variableHoldsGame;
        size_t copiesFound;
        bool searches; // whether the rule needs the search
        PrefixDecision decision;
        bool variableLacksGame;
    } cases[] = {
        {"--prefix, whatever else is set", true, true, false, 0, false, UseNamed, false},
        {"--prefix, and a variable with the game", true, true, true, 0, false, UseNamed, false},
        {"--prefix alone", true, false, false, 0, false, UseNamed, false},
        {"WINEPREFIX with the game", false, true, true, 0, false, UseVariable, false},
        {"WINEPREFIX without it, one copy elsewhere", false, true, false, 1, true,
         PlayerChoosesCopy, true},
        {"WINEPREFIX without it, several copies", false, true, false, 3, true, PlayerChoosesCopy,
         true},
        {"WINEPREFIX without it, no copy", false, true, false, 0, true, PlayerChoosesFolder, true},
        {"nothing named, one copy", false, false, false, 1, true, UseOnlyCopy, false},
        {"nothing named, several copies", false, false, false, 2, true, PlayerChoosesCopy, false},
        {"nothing named, no copy", false, false, false, 0, true, PlayerChoosesFolder, false},
    };
    for (const auto &c : cases) {
        PrefixFacts facts;
        facts.named = c.named;
        facts.variableSet = c.variableSet;
        facts.variableHoldsGame = c.variableHoldsGame;
        // Checked before copiesFound is filled in, since whether to search must follow from the
        // other facts alone. A search is needed exactly when nothing is named and the variable
        // does not hold the game.
        EXPECT_EQ(PrefixRuleNeedsSearch(facts), c.searches) << c.what;
        facts.copiesFound = c.copiesFound;
        const PrefixRule rule = DecidePrefix(facts);
        EXPECT_EQ(rule.decision, c.decision) << c.what;
        EXPECT_EQ(rule.variableLacksGame, c.variableLacksGame) << c.what;
    }
}

} // namespace
