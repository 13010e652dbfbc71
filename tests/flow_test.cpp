// How the flow composes its paths from the registry value, seen from inside: DataDir as trimmed,
// the last path composed, and which files were written, at the lengths where the paths just fit
// or just do not, at a drive's root, and in folders whose names end in a character with the trail
// byte 0x5C. The outcomes of a run, seen from outside, are the end-to-end table's
// (tests/e2e/cases.py).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"

#include "flow/program.h"
#include "flow/update.h"
#include "platform/scripted/scripted_box.h"
#include "tests/support/boxes.h"
#include "tests/support/chosen_prefix.h"
#include "tests/support/cp932_text.h"
#include "tests/support/files.h"
#include "tests/support/running_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_prefix.h"

namespace {

namespace fs = std::filesystem;

const char OldExecutable[] = "the executable at version 1.03";
const char OldVoice[] = "the voice before";
const char VoiceTail[] = "\\voice\\kelo\\10226a_a\\12QAAS03.pcm";

TEST(Flow, ComposesItsPathsFromTheRegistryValueAsItStands) {
    const std::string longFolder =
        "C:\\" + std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\";
    const std::string longBelow = std::string(100, 'a') + "/" + std::string(100, 'b') + "/";
    const struct {
        const char *what;
        std::string dataDir;     // code page 932
        std::string installedAt; // below drive_c, in UTF-8
        bool voice;              // whether the voice data are installed
        std::string trimmed;     // DataDir afterwards
        std::vector<Box> boxes;
        bool voiceReplaced; // where the voice data are installed
    } cases[] = {
        {"both files",
         "C:\\Games\\Olvan",
         "Games/Olvan",
         true,
         "C:\\Games\\Olvan",
         {Confirmation, Finished},
         true},
        {"no voice data",
         "C:\\Games\\Olvan",
         "Games/Olvan",
         false,
         "C:\\Games\\Olvan",
         {Confirmation, Finished},
         false},
        {"a drive root", "C:\\", "", true, "C:", {Confirmation, Finished}, true},
        {"a name ending in 表",
         Cp932("C:\\ゲーム\\オルヴァン表"),
         "ゲーム/オルヴァン表",
         true,
         Cp932("C:\\ゲーム\\オルヴァン表"),
         {Confirmation, Finished},
         true},
        {"a name ending in ソ",
         Cp932("C:\\ソ"),
         "ソ",
         false,
         Cp932("C:\\ソ"),
         {Confirmation, Finished},
         false},
        {"249 bytes: the executable's path fills the buffer",
         longFolder + std::string(44, 'c'),
         longBelow + std::string(44, 'c'),
         false,
         longFolder + std::string(44, 'c'),
         {Confirmation, Finished},
         false},
        {"250 bytes leave no room for the executable's name",
         longFolder + std::string(45, 'c'),
         longBelow + std::string(45, 'c'),
         false,
         longFolder + std::string(45, 'c'),
         {NotFound},
         false},
        {"226 bytes: the voice paths fill the buffer",
         longFolder + std::string(21, 'c'),
         longBelow + std::string(21, 'c'),
         true,
         longFolder + std::string(21, 'c'),
         {Confirmation, Finished},
         true},
        {"227 bytes: the executable's path fits, the voice paths would need 261 bytes",
         longFolder + std::string(22, 'c'),
         longBelow + std::string(22, 'c'),
         true,
         longFolder + std::string(22, 'c'),
         {Confirmation, Finished},
         false},
    };
    for (const auto &c : cases) {
        TestPrefix prefix;
        const ChosenPrefix inPrefix(prefix.Root().string());
        prefix.SetDataDir(c.dataDir);
        const fs::path folder = prefix.DriveC() / c.installedAt;
        const std::string below = c.installedAt.empty() ? "" : c.installedAt + "/";
        prefix.AddFile(below + "olvan.exe", OldExecutable);
        if (c.voice) prefix.AddFile(below + "voice/kelo/10226a_a/12QAAS03.PCM", OldVoice);

        // As from a fresh start: the static buffers hold zeros.
        std::memset(DataDir, 0, sizeof DataDir);
        std::memset(TargetPath, 0, sizeof TargetPath);
        ScriptBoxes({true});
        RunOlvanUpdate();

        ExpectBoxes(c.boxes, c.what);
        EXPECT_EQ(std::string(DataDir), c.trimmed) << c.what;
        const bool updated = c.boxes.size() == 2;
        // The last path composed: the voice file's where the voice phase wrote, else the
        // executable's.
        if (updated) {
            EXPECT_EQ(std::string(TargetPath),
                      c.trimmed + (c.voiceReplaced ? VoiceTail : "\\olvan.exe"))
                << c.what;
        }
        EXPECT_TRUE(Holds(folder / "olvan.exe",
                          updated ? ExpandedRecord(ExecutableRecordPath()) : OldExecutable))
            << c.what;
        if (c.voice) {
            EXPECT_TRUE(Holds(folder / "voice/kelo/10226a_a/12QAAS03.PCM",
                              c.voiceReplaced ? ExpandedRecord(VoiceRecordPath()) : OldVoice))
                << c.what;
        } else {
            EXPECT_FALSE(fs::exists(folder / "voice")) << c.what << ": no voice folder is made";
        }
    }
}

TEST(Flow, AsksToCloseARunningGameAndGoesOnOnceItIsClosed) {
    const struct {
        const char *what;
        std::vector<bool> answers; // the confirmation's, then each of the running game's
        size_t closedAt;           // the box that asks before whose answer the game is closed
        std::vector<Box> boxes;
        RunEnd end;
    } cases[] = {
        {"closed, then Retry",
         {true, true},
         1,
         {Confirmation, CloseTheGame("olvan.exe"), Finished},
         RunDone},
        {"Retry while it still runs asks again",
         {true, true, false},
         99,
         {Confirmation, CloseTheGame("olvan.exe"), CloseTheGame("olvan.exe")},
         RunGameRunning},
        {"Cancel", {true, false}, 99, {Confirmation, CloseTheGame("olvan.exe")}, RunGameRunning},
    };
    for (const auto &c : cases) {
        TestPrefix prefix;
        const ChosenPrefix inPrefix(prefix.Root().string());
        prefix.SetDataDir("C:\\Games\\Olvan");
        const fs::path executable = prefix.AddFile("Games/Olvan/olvan.exe", OldExecutable);
        prefix.AddFile("Games/Olvan/voice/kelo/10226a_a/12QAAS03.PCM", OldVoice);
        RunningProgram game(executable, "olvan.exe");
        ScriptBoxes(c.answers, [&](size_t asked) {
            if (asked == c.closedAt) game.End();
        });

        EXPECT_EQ(RunOlvanUpdate(), c.end) << c.what;
        ExpectBoxes(c.boxes, c.what);
        const bool written = c.end == RunDone;
        EXPECT_TRUE(
            Holds(executable, written ? ExpandedRecord(ExecutableRecordPath()) : OldExecutable))
            << c.what;
    }
}

TEST(Flow, WaitsForAnotherCopyThatHoldsTheGameFilesSayingSo) {
    const struct {
        const char *what;
        std::vector<bool> answers; // the wait's (true: wait on), then the confirmation's
        RunEnd end;
        bool written;
    } cases[] = {
        {"waited for, the other copy lets go", {true, true}, RunDone, true},
        {"the wait cancelled", {false}, RunDone, false},
    };
    for (const auto &c : cases) {
        TestPrefix prefix;
        const ChosenPrefix inPrefix(prefix.Root().string());
        const TempDir runtime;
        const ScopedEnv inRuntime("XDG_RUNTIME_DIR", runtime.Path().string());
        prefix.SetDataDir("C:\\Games\\Olvan");
        const fs::path executable = prefix.AddFile("Games/Olvan/olvan.exe", OldExecutable);
        // Another copy of the program, as it holds the lock: the lock file named by the game
        // folder's identity, held by flock, its process ID in it.
        struct stat folder;
        ASSERT_EQ(stat(executable.parent_path().c_str(), &folder), 0);
        char name[96];
        std::snprintf(name, sizeof name, "olvan-update.game-%llx-%llx.lock",
                      static_cast<unsigned long long>(folder.st_dev),
                      static_cast<unsigned long long>(folder.st_ino));
        const int other = open((runtime / name).c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_EQ(flock(other, LOCK_EX), 0);
        ASSERT_EQ(pwrite(other, "4242\n", 5, 0), 5);
        ScriptBoxes(c.answers, [&](size_t asked) {
            if (asked == 0) flock(other, LOCK_UN);
        });

        EXPECT_EQ(RunOlvanUpdate(), c.end) << c.what;
        const Box waiting = {"waiting for another copy: 4242", "", true};
        ExpectBoxes(c.written ? std::vector<Box>{waiting, Confirmation, Finished}
                              : std::vector<Box>{waiting},
                    c.what);
        EXPECT_TRUE(
            Holds(executable, c.written ? ExpandedRecord(ExecutableRecordPath()) : OldExecutable))
            << c.what;
        close(other);
    }
}

} // namespace
