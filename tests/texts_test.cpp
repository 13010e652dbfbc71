// The tests' texts are the program's: each text of the program's table, converted from code page
// 932 by the C library, is the one of the same name in the tests' table, and neither table has a
// text that the other lacks.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "gtest/gtest.h"

#include "tests/support/cp932_text.h"
#include "tests/support/texts.h"
#include "texts/messages.h"

namespace {

TEST(ProgramTexts, AreTheTextsThatTheTestsExpect) {
    std::set<std::string> names;
    for (const ProgramText &text : ProgramTexts) {
        names.insert(text.name);
        const auto expected = TestTexts().find(text.name);
        ASSERT_NE(expected, TestTexts().end()) << "the tests' table lacks " << text.name;
        EXPECT_EQ(Utf8(text.text), expected->second) << text.name;
    }
    for (const auto &[name, text] : TestTexts())
        EXPECT_EQ(names.count(name), 1u) << "the program has no text " << name;
}

} // namespace
