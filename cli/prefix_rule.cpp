#include "cli/prefix_rule.h"

bool PrefixRuleNeedsSearch(const PrefixFacts &facts) {
    return !facts.named && !(facts.variableSet && facts.variableHoldsGame);
}

PrefixRule DecidePrefix(const PrefixFacts &facts) {
    if (facts.named) return {UseNamed, false};
    if (facts.variableSet && facts.variableHoldsGame) return {UseVariable, false};
    const bool lacks = facts.variableSet;
    if (facts.copiesFound == 0) return {PlayerChoosesFolder, lacks};
    // A player who named a prefix that does not hold the game chooses even the one copy found:
    // the run must not patch a prefix that nobody named without saying so first.
    if (facts.copiesFound == 1 && !lacks) return {UseOnlyCopy, false};
    return {PlayerChoosesCopy, lacks};
}
