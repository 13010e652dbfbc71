// Whether the game runs, as the native platform tells: another process of this machine maps its
// executable, by any path to the same file, as Wine maps the program that it runs.

#include <filesystem>
#include <string>

#include "gtest/gtest.h"

#include "platform/platform.h"
#include "tests/support/chosen_prefix.h"
#include "tests/support/running_program.h"
#include "tests/support/test_prefix.h"

namespace {

namespace fs = std::filesystem;

// The prefix holds the executable, a file of the same name and contents in another folder, and a
// hard link to the executable under another name. Only a process mapping the executable itself, or
// its link, counts as the game running.
TEST(GameRunning, IsAProcessThatMapsTheExecutableByAnyPath) {
    TestPrefix prefix;
    const ChosenPrefix inPrefix(prefix.Root().string());
    const fs::path executable = prefix.AddFile("Game/olvan.exe", "the executable");
    const fs::path copy = prefix.AddFile("Copy/olvan.exe", "the executable");
    fs::create_directories(prefix.DriveC() / "Linked");
    fs::create_hard_link(executable, prefix.DriveC() / "Linked" / "game.exe");
    const struct {
        const char *what;
        fs::path mapped; // what the other process maps, if anything
        bool running;
    } cases[] = {
        {"nothing maps it", {}, false},
        {"a process maps it", executable, true},
        {"a process maps it by another name, a hard link", prefix.DriveC() / "Linked/game.exe",
         true},
        {"a process maps another file of the same name", copy, false},
    };
    for (const auto &c : cases) {
        // Starts as 64 'x' characters, so the test can see whether the call wrote it: after a
        // false answer it must read as an empty string.
        std::string holder(64, 'x');
        if (c.mapped.empty()) {
            EXPECT_FALSE(PlatformGameRunning("C:\\Game\\olvan.exe", holder.data(), 64)) << c.what;
        } else {
            RunningProgram program(c.mapped, "olvan.exe");
            // The path is given in upper case while the file is named in lower case, and a match
            // is still expected.
            EXPECT_EQ(PlatformGameRunning("C:\\Game\\OLVAN.EXE", holder.data(), 64), c.running)
                << c.what;
            // Once the process has ended, the same question must answer false.
            program.End();
            EXPECT_FALSE(PlatformGameRunning("C:\\Game\\olvan.exe", holder.data(), 64))
                << c.what << ", once it has ended";
        }
        EXPECT_STREQ(holder.c_str(), "") << c.what << ": named only while it runs";
    }
    RunningProgram program(executable, "olvan.exe");
    std::string holder(64, 'x');
    EXPECT_TRUE(PlatformGameRunning("C:\\Game\\olvan.exe", holder.data(), 64));
    EXPECT_STREQ(holder.c_str(), "olvan.exe") << "named as the process is";
    // A path to no file, and a path to a folder, both answer false.
    EXPECT_FALSE(PlatformGameRunning("C:\\Game\\missing.exe", holder.data(), 64));
    EXPECT_FALSE(PlatformGameRunning("C:\\Game", holder.data(), 64)) << "a folder runs nothing";
}

} // namespace
