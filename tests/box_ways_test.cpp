// OLVAN_BOXES, which takes the ways of showing boxes that it names alone, in its order.
#include <cstddef>
#include <string>

#include "gtest/gtest.h"

#include "boxes/way.h"

namespace {

TEST(BoxWays, OlvanBoxesTakesTheWaysItNamesInItsOrder) {
    const struct {
        const char *names;
        const char *taken; // the ways' names, separated by commas
    } cases[] = {
        {"terminal", "terminal"},
        {"sdl,gtk", "sdl,gtk"},
        {"gtk,zenity,kdialog,sdl,terminal", "gtk,zenity,kdialog,sdl,terminal"},
        {"kdialog,,zenity,", "kdialog,zenity"},
        {"zenity,zenity", "zenity"},
        {"GTK, sdl,qt,gtk3,sd", ""},
        {",", ""},
    };
    for (const auto &c : cases) {
        const BoxWay *ways[8];
        const size_t count = WaysNamed(c.names, ways);
        std::string taken;
        for (size_t i = 0; i < count; i++) taken += (i ? "," : "") + std::string(ways[i]->name);
        EXPECT_EQ(taken, c.taken) << c.names;
    }
}

} // namespace
