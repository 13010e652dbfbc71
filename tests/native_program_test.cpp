// The native program as a player runs it: no display, its boxes on the terminal, its answers on
// standard input.
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"

#include "tests/support/fixtures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_prefix.h"
#include "tests/support/texts.h"

namespace {

// The contents the fixture puts in the prefix before each run; after a run, a file that still
// holds one of these was left unpatched.
const std::string OldExecutable = "the executable at version 1.03";
const std::string OldVoice = "the voice before";
// What each file holds once patched: the build's record for it, expanded.
const std::string NewExecutable = ExpandedRecord(ExecutableRecordPath());
const std::string NewVoice = ExpandedRecord(VoiceRecordPath());

// Builds the exact terminal text of one box: caption between "===", text, the button row, the
// answer read, then a blank line. For example, TerminalBox("C", "T", "OK") gives "=== C
// ===\nT\n[OK]\n-> OK\n\n".
std::string TerminalBox(const std::string &caption, const std::string &text,
                        const std::string &answer, bool withCancel = false) {
    return "=== " + caption + " ===\n" + text + "\n" + (withCancel ? "[OK] [Cancel]\n" : "[OK]\n") +
           "-> " + answer + "\n\n";
}

const std::string Caption = Text("AppCaption");
// Ends at the button row without an answer, so each test appends its own answer, or a repeated
// button row when an answer was not understood.
const std::string Confirmation =
    "=== " + Caption + " ===\n" + Text("ConfirmText") + "\n[OK] [Cancel]\n";
const std::string Finished = TerminalBox(Caption, Text("FinishedText"), "OK");

class NativeProgram : public ::testing::Test {
  protected:
    // Each test starts from an install with the old executable and one old voice file on drive C.
    NativeProgram() {
        prefix.SetDataDir("C:\\Games\\Olvan");
        prefix.AddFile("GAMES/OLVAN/OLVAN.EXE", OldExecutable);
        prefix.AddFile("GAMES/OLVAN/VOICE/KELO/10226A_A/12QAAS03.PCM", OldVoice);
    }

    // Runs the program with the fixture's prefix named; the "-DISPLAY" and "-WAYLAND_DISPLAY"
    // entries go with running without a display, so the boxes are printed on the terminal.
    ProgramRun Run(const std::string &answers, const std::vector<std::string> &arguments = {},
                   const std::string &program = OLVAN_UPDATE_PATH) {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunProgram(argv, answers,
                          {"WINEPREFIX=" + prefix.Root().string(), "-DISPLAY", "-WAYLAND_DISPLAY"});
    }

    // Host paths of the same two files that the constructor added, for checking their contents
    // after a run.
    std::string Executable() const { return prefix.DriveC() / "GAMES/OLVAN/OLVAN.EXE"; }
    std::string Voice() const {
        return prefix.DriveC() / "GAMES/OLVAN/VOICE/KELO/10226A_A/12QAAS03.PCM";
    }

    TestPrefix prefix;
};

TEST_F(NativeProgram, PatchesTheInstallAndPrintsEveryBox) {
    // Two empty lines answer both boxes, the confirmation and the finish; an empty line is read as
    // OK.
    const ProgramRun run = Run("\n\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, Confirmation + "-> OK\n\n" + Finished);
    EXPECT_TRUE(Holds(Executable(), NewExecutable));
    EXPECT_TRUE(Holds(Voice(), NewVoice));
}

TEST_F(NativeProgram, ChangesNothingUnlessTheConfirmationIsAnsweredWithOk) {
    // "c" and " Cancel " both read as Cancel, so surrounding spaces are ignored. No input at all
    // reads as the box being closed. "maybe" is not understood, so the button row is printed again
    // before "c" is read. In every case the run exits 0 and the executable is untouched.
    const struct {
        const char *answers;
        std::string shown;
    } cases[] = {
        {"c\n", Confirmation + "-> Cancel\n\n"},
        {" Cancel \n", Confirmation + "-> Cancel\n\n"},
        {"", Confirmation + "-> closed\n\n"},
        {"maybe\nc\n", Confirmation + "[OK] [Cancel]\n-> Cancel\n\n"},
    };
    for (const auto &c : cases) {
        const ProgramRun run = Run(c.answers);
        EXPECT_EQ(run.exitCode, 0) << c.answers;
        EXPECT_EQ(run.out, c.shown) << c.answers;
        EXPECT_TRUE(Holds(Executable(), OldExecutable)) << c.answers;
    }
}

// Output::ReaderGone takes the output's reader away. The run must not end by a signal, and its
// answers must still take effect, which the file contents show.
TEST_F(NativeProgram, GoesOnWhenTheReaderOfItsOutputGoesAway) {
    const std::vector<std::string> env = {"WINEPREFIX=" + prefix.Root().string(), "-DISPLAY",
                                          "-WAYLAND_DISPLAY"};
    const ProgramRun cancelled = RunProgram({OLVAN_UPDATE_PATH}, "c\n", env, Output::ReaderGone);
    EXPECT_EQ(cancelled.signal, 0);
    EXPECT_EQ(cancelled.exitCode, 0);
    EXPECT_TRUE(Holds(Executable(), OldExecutable)) << "the answer Cancel was read";

    const ProgramRun confirmed = RunProgram({OLVAN_UPDATE_PATH}, "\n\n", env, Output::ReaderGone);
    EXPECT_EQ(confirmed.exitCode, 0);
    EXPECT_TRUE(Holds(Executable(), NewExecutable)) << "the answer OK was read";
}

// With WINEPREFIX removed and HOME an empty folder, no prefix is found, so the only box is
// NotInstalled.
TEST_F(NativeProgram, FindsThePrefixInHomeWhenNoneIsNamed) {
    TempDir home;
    const ProgramRun none =
        RunProgram({OLVAN_UPDATE_PATH}, "\n",
                   {"-WINEPREFIX", "HOME=" + home.Path().string(), "-DISPLAY", "-WAYLAND_DISPLAY"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, TerminalBox(Caption, Text("NotInstalledText"), "OK"));

    // Once HOME/.wine links to the prefix, the program finds it and prints its path with the link
    // resolved, hence canonical(), before the confirmation. Answering "c" leaves it unpatched.
    std::filesystem::create_directory_symlink(prefix.Root(), home.Path() / ".wine");
    const ProgramRun found =
        RunProgram({OLVAN_UPDATE_PATH}, "c\n",
                   {"-WINEPREFIX", "HOME=" + home.Path().string(), "-DISPLAY", "-WAYLAND_DISPLAY"});
    EXPECT_EQ(found.out, "Wine prefix: " + std::filesystem::canonical(prefix.Root()).string() +
                             "\n" + Confirmation + "-> Cancel\n\n");
}

// Builds that lack a payload: the box's caption names the missing payload file. With no executable
// payload, nothing is written. With no voice payload, the executable is still patched, the voice
// stays old, and a VoiceCannotWrite box follows.
TEST_F(NativeProgram, ReportsAPayloadThatIsNotStored) {
    const struct {
        const char *variant;
        std::string shown;
        std::string executable, voice;
    } cases[] = {
        {"no-exe-payload",
         Confirmation + "-> OK\n\n" + TerminalBox("olvan.pck", Text("NoResourceText"), "OK"),
         OldExecutable, OldVoice},
        {"no-voice-payload",
         Confirmation + "-> OK\n\n" + TerminalBox("12QAAS03.pck", Text("NoResourceText"), "OK") +
             TerminalBox(Caption, Text("VoiceCannotWriteText"), "OK"),
         NewExecutable, OldVoice},
    };
    for (const auto &c : cases) {
        // Puts back the old executable, since an earlier case may have patched it.
        prefix.AddFile("GAMES/OLVAN/OLVAN.EXE", OldExecutable);
        const ProgramRun run =
            Run("\n\n\n\n", {}, std::string(OLVAN_VARIANT_DIR "/olvan-update-") + c.variant);
        EXPECT_EQ(run.exitCode, 0) << c.variant;
        EXPECT_EQ(run.out, c.shown) << c.variant;
        EXPECT_TRUE(Holds(Executable(), c.executable)) << c.variant;
        EXPECT_TRUE(Holds(Voice(), c.voice)) << c.variant;
    }
}

} // namespace
