// The readers of the launchers' files, on the forms that each launcher writes.
#include <cstddef>
#include <string>
#include <vector>

#include "gtest/gtest.h"

#include "launchers/launcher_files.h"

namespace {

using Reader = void (*)(const char *, size_t, PathVisitor &);

std::vector<std::string> Read(Reader read, const std::string &text) {
    std::vector<std::string> paths;
    auto take = [&](const char *path) { paths.push_back(path); };
    VisitWith<decltype(take)> visitor(take);
    read(text.data(), text.size(), visitor);
    return paths;
}

void ReadWinePrefixes(const char *text, size_t size, PathVisitor &visitor) {
    ReadJsonStrings(text, size, "winePrefix", visitor);
}

TEST(LauncherFiles, ReadThePathsThatEachLauncherWrites) {
    const struct {
        const char *what;
        Reader read;
        std::string text;
        std::vector<std::string> paths;
    } cases[] = {
        {"Steam's libraries",
         ReadSteamLibraries,
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/u/.local/share/Steam\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"220\"\t\t\"1234\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n"
         "\t\t\"PATH\"\t\t\"/mnt/My \\\"Games\\\"\"\n\t}\n}\n",
         {"/home/u/.local/share/Steam", "/mnt/My \"Games\""}},
        {"Steam's libraries in the older form",
         ReadSteamLibraries,
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n"
         "\t\"1\"\t\t\"/mnt/SteamLibrary\"\n}\n",
         {"/mnt/SteamLibrary"}},
        {"a cut file", ReadSteamLibraries, "\"libraryfolders\" { \"0\" { \"path\" \"/mn", {}},
        {"Lutris's prefix, plain",
         ReadLutrisPrefix,
         "game:\n  exe: drive_c/x.exe\n  prefix: /home/u/Games/olvan # set by the installer\n"
         "system:\n  prefix: /not/the/game\n",
         {"/home/u/Games/olvan"}},
        {"Lutris's prefix, quoted",
         ReadLutrisPrefix,
         "name: Olvan\ngame:\n  prefix: 'it''s here'\n  working_dir: \"/x\"\n",
         {"it's here"}},
        {"Lutris's prefix in double quotes",
         ReadLutrisPrefix,
         "game:\n  prefix: \"/a \\\"b\\\"\"\n",
         {"/a \"b\""}},
        {"Heroic's settings",
         ReadWinePrefixes,
         "{\"olvan\": {\"winePrefix\": \"\\/home\\/u\\/\\u30b2\\ud83d\\ude00\", \"wineVersion\": "
         "{\"winePrefix\": \"/nested\"}}, \"other\": \"winePrefix\"}",
         {"/home/u/\xE3\x82\xB2\xF0\x9F\x98\x80", "/nested"}},
        {"a zero or a lone surrogate spoils a path",
         ReadWinePrefixes,
         "{\"winePrefix\": \"/a\\u0000b\", \"winePrefix\": \"/c\\udc00\"}",
         {}},
    };
    for (const auto &c : cases) EXPECT_EQ(Read(c.read, c.text), c.paths) << c.what;
}

} // namespace
