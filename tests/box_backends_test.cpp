// OLVAN_BOXES, which takes the backends that show boxes that it names alone, in its order.
#include <cstddef>
#include <string>

#include "gtest/gtest.h"

#include "boxes/backend.h"

namespace {

TEST(BoxBackends, OlvanBoxesTakesTheBackendsItNamesInItsOrder) {
    const struct {
        const char *names;
        const char *taken; // the backends' names, separated by commas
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
        const BoxBackend *backends[8];
        const size_t count = BackendsNamed(c.names, backends);
        std::string taken;
        for (size_t i = 0; i < count; i++) taken += (i ? "," : "") + std::string(backends[i]->name);
        EXPECT_EQ(taken, c.taken) << c.names;
    }
}

} // namespace
