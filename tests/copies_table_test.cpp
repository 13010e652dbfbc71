// The copies as the player sees them in a list: the launcher and the game's name first, the home as
// "~", the whole path where a backend can show it, and paths shortened in the middle where a
// backend shows a short line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "gtest/gtest.h"

#include "boxes/backend.h"
#include "boxes/dialog_program.h"
#include "cli/copies_table.h"
#include "launchers/found_prefix.h"
#include "shared/characters.h"

namespace {

// The characters of UTF-8 text.
size_t Characters(const std::string &text) {
    size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

TEST(CopiesTable, ShortenMiddleKeepsBothEndsAndWholeCharacters) {
    const struct {
        const char *text;
        size_t characters;
        const char *shortened;
    } cases[] = {
        {"/home/player/.wine", 40, "/home/player/.wine"},
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghijk", 10, "abcd\u2026ghijk"},
        {"~/ゲーム/オルヴァン/プレフィックス", 9, "~/ゲー\u2026ィックス"},
        {"ab", 2, "ab"},
        {"abcdef", 2, "abcdef"}, // too few to shorten to
    };
    for (const auto &c : cases) {
        char out[256];
        ShortenMiddle(c.text, c.characters, out, sizeof out);
        EXPECT_STREQ(out, c.shortened) << c.text;
        if (std::strcmp(c.text, out) != 0) {
            EXPECT_EQ(Characters(out), c.characters) << c.text;
        }
    }
}

TEST(CopiesTable, PathInABoxBreaksALongPathAfterItsSlashesAndKeepsItWhole) {
    setenv("HOME", "/home/player", 1);
    const std::string steam = "/home/player/.var/app/com.valvesoftware.Steam/.local/share/Steam/"
                              "steamapps/compatdata/2000010/pfx";
    const struct {
        const char *path;
        const char *shown;
    } cases[] = {
        {"/home/player/.wine", "~/.wine"},
        {"/home/player", "/home/player"},
        {"/mnt/ゲーム/olvan", "/mnt/ゲーム/olvan"},
        {steam.c_str(), "~/.var/app/com.valvesoftware.Steam/.local/share/Steam/\n"
                        "steamapps/compatdata/2000010/pfx"},
        // A name longer than a line stays whole, on a line of its own.
        {"/srv/a-folder-whose-name-alone-is-longer-than-any-line-of-a-box-may-be/pfx",
         "/srv/\na-folder-whose-name-alone-is-longer-than-any-line-of-a-box-may-be/\npfx"},
    };
    for (const auto &c : cases) {
        char shown[512];
        PathInABox(c.path, shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.path;
    }
}

FoundPrefix Copy(const char *path, Launcher launcher, const char *name, const char *folder,
                 time_t lastUsed) {
    FoundPrefix copy;
    std::snprintf(copy.path, sizeof copy.path, "%s", path);
    std::snprintf(copy.installFolder, sizeof copy.installFolder, "%s", folder);
    copy.folderEncoding = InUtf8;
    copy.executableThere = true;
    copy.launcher = launcher;
    std::snprintf(copy.name, sizeof copy.name, "%s", name);
    copy.lastUsed = lastUsed;
    return copy;
}

TEST(CopiesTable, PutsTheLauncherFirstAndTheHomeAsATildeWithTheWholePathBeside) {
    setenv("HOME", "/home/player", 1);
    const std::string steam = "/home/player/.var/app/com.valvesoftware.Steam/.local/share/Steam/"
                              "steamapps/compatdata/2000010/pfx";
    FoundPrefixes found;
    ASSERT_TRUE(found.Add(Copy(steam.c_str(), LauncherSteam, "Olvan", "C:\\Games\\Olvan", 300)));
    ASSERT_TRUE(found.Add(
        Copy("/home/player2/Games/olvan", LauncherLutris, "Olvan (JP)", "C:\\オルヴァン", 200)));
    ASSERT_TRUE(found.Add(Copy("/home/player/.wine", LauncherWine, "", "C:\\Olvan", 100)));

    const ChoiceList list = CopiesAsRows(found, true);
    ASSERT_EQ(list.count, 3u);
    EXPECT_STREQ(list.headings[0], "Launcher");
    // The copy used last first.
    const ChoiceRow &first = list.rows[0];
    EXPECT_STREQ(first.columns[0], "Steam");
    EXPECT_STREQ(first.columns[1], "Olvan");
    EXPECT_EQ(std::string(first.columns[2]), "~" + steam.substr(std::strlen("/home/player")));
    EXPECT_STREQ(first.columns[3], "C:\\Games\\Olvan");
    EXPECT_EQ(std::string(first.tooltip), "Steam: Olvan\n" + steam + "\nC:\\Games\\Olvan");
    EXPECT_EQ(&CopyOfRow(0), &found[0]);
    // The short line: its launcher and name first, its prefix shortened, its folder whole.
    const std::string label = first.label;
    EXPECT_EQ(label.rfind("Steam: Olvan \u2014 ~/.var/", 0), 0u) << label;
    EXPECT_NE(label.find("\u2026"), std::string::npos) << label;
    EXPECT_NE(label.find("/pfx (C:\\Games\\Olvan)"), std::string::npos) << label;
    EXPECT_LE(Characters(label), 80u) << label;

    // A folder whose name begins as the home's is not in the home.
    EXPECT_STREQ(list.rows[1].columns[0], "Lutris");
    EXPECT_STREQ(list.rows[1].columns[2], "/home/player2/Games/olvan");
    EXPECT_STREQ(list.rows[1].label, "Lutris: Olvan (JP) \u2014 /home/player2/Games/olvan "
                                     "(C:\\オルヴァン)");
    EXPECT_STREQ(list.rows[2].columns[2], "~/.wine");
    EXPECT_STREQ(list.rows[2].label, "Wine \u2014 ~/.wine (C:\\Olvan)");
    // The line of a backend that shows text alone has the path whole.
    EXPECT_EQ(std::string(list.rows[0].line), steam + "  (Steam: Olvan, C:\\Games\\Olvan)");
}

} // namespace
