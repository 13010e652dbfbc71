#include <unistd.h>

#include <climits>
#include <filesystem>
#include <iterator>
#include <string>

#include "gtest/gtest.h"

#include "shared/characters.h"
#include "tests/support/cp932_text.h"
#include "tests/support/test_prefix.h"
#include "wine/wine_paths.h"

namespace {

// Changes the current folder for the life of the object.
class ScopedCurrentFolder {
  public:
    explicit ScopedCurrentFolder(const std::filesystem::path &folder)
        : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentFolder() { std::filesystem::current_path(old_); }

  private:
    std::filesystem::path old_;
};

class WinePaths : public ::testing::Test {
  protected:
    WinePaths() {
        prefix.AddFile("Games/Olvan/OLVAN.EXE", "old");
        prefix.AddFile("Games/Olvan/VOICE/KELO/10226A_A/12QAAS03.PCM", "voice");
        prefix.AddFile(Utf8(Cp932("ゲーム/オルヴァン表/olvan.exe")), "old");
        prefix.AddFile("Both/DATA.TXT", "upper");
        prefix.AddFile("Both/data.txt", "lower");
        // Letters of code page 932 with a case besides ASCII's: full-width Latin, Greek, Cyrillic
        // and the Roman numerals; and two that Windows does not take for I and S.
        prefix.AddFile("ｇａｍｅｓ/αβγ/абвё/ⅰⅱ/file", "");
        prefix.AddFile("ıſ/file", "");
    }

    // The Unix path for a Windows path, relative to the prefix, or "(none)".
    std::string Map(const std::string &windowsPath) {
        char out[PATH_MAX];
        if (!WinePathToUnix(prefix.Root().c_str(), windowsPath.c_str(), InCp932, out, sizeof out))
            return "(none)";
        const std::string root = prefix.Root().string() + "/";
        const std::string mapped = out;
        return mapped.compare(0, root.size(), root) == 0 ? mapped.substr(root.size()) : mapped;
    }

    TestPrefix prefix;
};

TEST_F(WinePaths, MapsThroughTheDriveAndMatchesEachComponentWithoutRegardToCase) {
    const struct {
        std::string windows;
        std::string unix;
    } cases[] = {
        {"C:\\Games\\Olvan\\olvan.exe", "dosdevices/c:/Games/Olvan/OLVAN.EXE"},
        {"c:/games/OLVAN/Olvan.Exe", "dosdevices/c:/Games/Olvan/OLVAN.EXE"},
        {"C:\\Games\\\\Olvan\\olvan.exe", "dosdevices/c:/Games/Olvan/OLVAN.EXE"},
        {"C:\\Games\\.\\Olvan\\..\\Olvan\\olvan.exe", "dosdevices/c:/Games/Olvan/OLVAN.EXE"},
        {"C:\\..\\..\\Games\\Olvan\\", "dosdevices/c:/Games/Olvan"},
        {"C:\\Games\\Olvan\\voice\\kelo\\10226a_a\\12QAAS03.pcm",
         "dosdevices/c:/Games/Olvan/VOICE/KELO/10226A_A/12QAAS03.PCM"},
        {"C:\\Games\\Olvan\\new.txt", "dosdevices/c:/Games/Olvan/new.txt"},
        {"C:\\Both\\data.txt", "dosdevices/c:/Both/data.txt"},
        {"C:\\Both\\DATA.TXT", "dosdevices/c:/Both/DATA.TXT"},
        {Cp932("C:\\ゲーム\\オルヴァン表\\olvan.exe"),
         Utf8(Cp932("dosdevices/c:/ゲーム/オルヴァン表/olvan.exe"))},
        {"C:", "dosdevices/c:"},
        {"C:\\", "dosdevices/c:"},
        {"Q:\\x", "dosdevices/q:/x"},
        {"C:\\Games\\Missing\\x.txt", "(none)"},
        {"C:\\Games\\Olvan\\OLVAN.EXE\\x", "dosdevices/c:/Games/Olvan/OLVAN.EXE/x"},
        {"\\\\server\\share\\x", "(none)"},
        {"C:\\Games\\\x81", "(none)"},
        {"C:\\Games\\\x80x", "(none)"},
        // The full path is made as text first: a folder before ".." need not be there.
        {"C:\\Games\\nothere\\..\\Olvan\\olvan.exe", "dosdevices/c:/Games/Olvan/OLVAN.EXE"},
        // A period goes from the end of a name before a separator, and every period and space from
        // the end of the path; a space before a separator stays, so that name is not there.
        {"C:\\Games.\\Olvan\\olvan.exe", "dosdevices/c:/Games/Olvan/OLVAN.EXE"},
        {"C:\\Games\\Olvan\\olvan.exe. .", "dosdevices/c:/Games/Olvan/OLVAN.EXE"},
        {"C:\\Games\\Olvan\\. ", "dosdevices/c:/Games/Olvan"},
        {"C:\\Games \\Olvan\\olvan.exe", "(none)"},
        {"C:\\Games..\\Olvan\\olvan.exe", "(none)"},
        {"C:\\Games\\...\\olvan.exe", "(none)"},
        {Cp932("C:\\ＧＡＭＥＳ\\ΑΒΓ\\АБВЁ\\ⅠⅡ\\FILE"), "dosdevices/c:/ｇａｍｅｓ/αβγ/абвё/ⅰⅱ/file"},
        {"C:\\IS\\file", "(none)"},
    };
    for (const auto &c : cases) EXPECT_EQ(Map(c.windows), c.unix) << c.windows;
}

TEST_F(WinePaths, MakesTheFullPathFromTheCurrentFolderAsWindowsDoes) {
    std::filesystem::create_directory_symlink(prefix.Root() / "other",
                                              prefix.Root() / "dosdevices" / "d:");
    std::filesystem::create_directories(prefix.Root() / "other");
    const ScopedCurrentFolder inside(prefix.DriveC() / "Games");
    const struct {
        std::string windows;
        std::string unix;
    } onDriveC[] = {
        {"\\Games\\Olvan\\olvan.exe", "dosdevices/c:/Games/Olvan/OLVAN.EXE"},
        {"\\olvan.exe", "dosdevices/c:/olvan.exe"},
        {"olvan\\olvan.exe", "dosdevices/c:/Games/Olvan/OLVAN.EXE"},
        {"..\\Both", "dosdevices/c:/Both"},
        // No higher than the drive's root: nothing outside the drive's folder is reached.
        {"..\\..\\..\\Both", "dosdevices/c:/Both"},
        // A drive without a root is its current folder: this one on C:, the root on another.
        {"C:Olvan\\olvan.exe", "dosdevices/c:/Games/Olvan/OLVAN.EXE"},
        {"c:", "dosdevices/c:/Games"},
        {"D:x", "dosdevices/d:/x"},
    };
    for (const auto &c : onDriveC) EXPECT_EQ(Map(c.windows), c.unix) << c.windows;

    // Where no drive holds the current folder, Wine makes it a \\?\\unix\\ path, whose root is the
    // first folder of its Unix path.
    const std::filesystem::path nowhere = prefix.Root() / "elsewhere" / "deeper";
    std::filesystem::create_directories(nowhere);
    const ScopedCurrentFolder outside(nowhere);
    const std::filesystem::path real = std::filesystem::canonical(nowhere);
    const std::string first = "/" + std::next(real.begin())->string();
    EXPECT_EQ(Map("\\olvan.exe"), first + "/olvan.exe");
    EXPECT_EQ(Map("..\\..\\..\\..\\..\\..\\olvan.exe"), first + "/olvan.exe");
    EXPECT_EQ(Map("olvan.exe"), "elsewhere/deeper/olvan.exe");
    // and there it takes each name as it is, letter case included.
    EXPECT_EQ(Map("..\\deeper\\x"), "elsewhere/deeper/x");
    EXPECT_EQ(Map("..\\DEEPER\\x"), "(none)");
}

} // namespace
