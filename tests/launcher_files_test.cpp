// The readers of the launchers' files, on what the writers of those files write and what breaks
// them: Steam's KeyValues (our own reader), and the thin layers over libyaml and jansson.
#include <cstddef>
#include <string>
#include <vector>

#include "gtest/gtest.h"

#include "launchers/json_file.h"
#include "launchers/keyvalues.h"
#include "launchers/path_visitor.h"
#include "launchers/yaml_file.h"

namespace {

// Each value as "key/key/key=value", a key that did not fit as "?".
class Collect final : public KeyValuesVisitor {
  public:
    void Value(const char *const *keys, size_t count, const char *value) override {
        std::string line;
        for (size_t i = 0; i < count; i++)
            line += std::string(i ? "/" : "") + (keys[i] ? keys[i] : "?");
        values.push_back(line + "=" + value);
    }
    std::vector<std::string> values;
};

TEST(LauncherFiles, ReadSteamsKeyValuesWhole) {
    const struct {
        const char *what;
        std::string text;
        std::vector<std::string> values;
    } cases[] = {
        {"libraryfolders.vdf as Steam writes it",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/u/.local/share/Steam\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"220\"\t\t\"1234\"\n\t\t}\n\t}\n}\n",
         {"libraryfolders/0/path=/home/u/.local/share/Steam", "libraryfolders/0/apps/220=1234"}},
        {"escapes, and one that Steam does not know",
         "\"k\" \"C:\\\\Games \\\"x\\\"\\ty\\q\"",
         {"k=C:\\Games \"x\"\ty\\q"}},
        {"bare tokens, comments and conditionals",
         "// a comment\nLibraryFolders { 1 /mnt/lib // after\n 2 \"/a\" [$LINUX] x [$WIN32] "
         "{ y z } }",
         {"LibraryFolders/1=/mnt/lib", "LibraryFolders/2=/a", "LibraryFolders/x/y=z"}},
        {"#include and #base are a key and a value",
         "#base \"other.vdf\"\n\"k\" \"v\"",
         {"#base=other.vdf", "k=v"}},
        {"a byte order mark, and a value over lines", "\xEF\xBB\xBF\"k\" \"a\nb\"", {"k=a\nb"}},
        {"a key too long to hold", "\"" + std::string(300, 'k') + "\" \"v\"", {"?=v"}},
        {"a value too long for a path is passed over",
         "\"a\" \"" + std::string(5000, 'v') + "\" \"b\" \"w\"",
         {"b=w"}},
        {"a zero byte in a value", std::string("\"a\" \"x\0y\" \"b\" \"w\"", 17), {"b=w"}},
        {"a cut file keeps what came before it",
         "\"libraryfolders\" { \"0\" { \"path\" \"/a\" } \"1\" { \"path\" \"/mn",
         {"libraryfolders/0/path=/a"}},
        {"a brace too many ends the reading", "\"a\" \"1\" } \"b\" \"2\"", {"a=1"}},
        {"a key without a value ends it", "\"a\" { \"b\" }", {}},
    };
    for (const auto &c : cases) {
        Collect collect;
        ReadKeyValues(c.text.data(), c.text.size(), collect);
        EXPECT_EQ(collect.values, c.values) << c.what;
    }
    EXPECT_TRUE(KeyIs("LibraryFolders", "libraryfolders"));
    EXPECT_FALSE(KeyIs(nullptr, "libraryfolders"));
}

TEST(LauncherFiles, ReadTheScalarsOfAYamlFile) {
    const struct {
        const char *what;
        std::string text;
        const char *prefix; // game: prefix:, or null
    } cases[] = {
        {"plain", "game:\n  exe: /x.exe\n  prefix: /home/u/Games/olvan\n", "/home/u/Games/olvan"},
        {"escaped and folded as PyYAML writes it",
         "game:\n  prefix: \"/home/\\u30B2\\u30FC\\u30E0/a long\\\n    \\ name\"\n",
         "/home/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0/a long name"},
        {"null", "game:\n  prefix: null\n", nullptr},
        {"quoted null is text", "game:\n  prefix: 'null'\n", "null"},
        {"a mapping where a scalar is wanted", "game:\n  prefix: {a: b}\n", nullptr},
        {"a zero byte", "game:\n  prefix: \"/a\\0b\"\n", nullptr},
        {"the last of a key written twice", "game:\n  prefix: /a\n  prefix: /b\n", "/b"},
        {"not YAML", "game: [\n", nullptr},
        {"empty", "", nullptr},
    };
    for (const auto &c : cases) {
        const YamlFile yaml(c.text.data(), c.text.size());
        const char *prefix = yaml.Scalar({"game", "prefix"});
        EXPECT_EQ(prefix ? std::string(prefix) : "(null)", c.prefix ? c.prefix : "(null)")
            << c.what;
    }
}

TEST(LauncherFiles, ReadEveryStringOfAKeyInJson) {
    const struct {
        const char *what;
        std::string text;
        std::vector<std::string> paths;
    } cases[] = {
        {"nested, escaped and in a list",
         "{\"olvan\": {\"winePrefix\": \"\\/home\\/u\\/\\u30b2\\ud83d\\ude00\", \"wineVersion\": "
         "{\"winePrefix\": \"/nested\"}}, \"games\": [{\"winePrefix\": \"/listed\"}], "
         "\"other\": \"winePrefix\", \"winePrefix2\": \"/no\"}",
         {"/home/u/\xE3\x82\xB2\xF0\x9F\x98\x80", "/nested", "/listed"}},
        {"raw UTF-8, as JSON.stringify writes it",
         "{\"winePrefix\": \"/\xE3\x82\xB2\"}",
         {"/\xE3\x82\xB2"}},
        {"a zero spoils the file",
         "{\"winePrefix\": \"/a\\u0000b\", \"x\": {\"winePrefix\": \"/c\"}}",
         {}},
        {"a lone surrogate spoils the file", "{\"winePrefix\": \"/c\\udc00\"}", {}},
        {"not JSON", "{\"winePrefix\": ", {}},
        {"the name beside each path, where its object has one",
         "[{\"title\": \"\u30aa\u30eb\u30f4\u30a1\u30f3\", \"winePrefix\": \"/a\"}, "
         "{\"winePrefix\": \"/b\", \"title\": 7}, {\"title\": \"x\", \"y\": {\"winePrefix\": "
         "\"/c\"}}]",
         {"/a (\xE3\x82\xAA\xE3\x83\xAB\xE3\x83\xB4\xE3\x82\xA1\xE3\x83\xB3)", "/b", "/c"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> paths;
        auto take = [&](const char *path, const char *name) {
            paths.push_back(name ? std::string(path) + " (" + name + ")" : path);
        };
        VisitWith<decltype(take)> visitor(take);
        ReadJsonStrings(c.text.data(), c.text.size(), "winePrefix", visitor, "title");
        EXPECT_EQ(paths, c.paths) << c.what;
    }
}

} // namespace
