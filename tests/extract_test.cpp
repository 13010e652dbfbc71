#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>

#include "gtest/gtest.h"

#include "platform/scripted/scripted_box.h"
#include "replace/extract.h"
#include "tests/support/boxes.h"
#include "tests/support/chosen_prefix.h"
#include "tests/support/files.h"
#include "tests/support/reference_expand.h"
#include "tests/support/scoped_env.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_prefix.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t ExecutableStamp = 971424710; // 2000-10-13 08:11:50 UTC

class Extraction : public ::testing::Test {
  protected:
    Extraction() {
        umask(022);
        ScriptBoxes();
        fs::create_directories(prefix.DriveC() / "Game");
    }

    TestPrefix prefix;
    ChosenPrefix inPrefix{prefix.Root().string()};
    const fs::path target = prefix.DriveC() / "Game" / "olvan.exe";
};

TEST_F(Extraction, CreatesAMissingTargetWithExactlyThePayload) {
    EXPECT_EQ(ExtractPayload("C:\\Game\\olvan.exe", "olvan.pck"), ExtractOk);
    ExpectBoxes({}, "no box on success");
    // The times first: reading the file may move its access time.
    const struct stat st = StatOf(target);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "readable and writable by its owner";
    EXPECT_EQ(st.st_mtime, ExecutableStamp);
    EXPECT_EQ(st.st_atime, ExecutableStamp);
    EXPECT_TRUE(Holds(target, ExpandedRecord(ExecutableRecordPath())));

    EXPECT_EQ(ExtractPayload("C:\\Game\\lines.txt", "lines.pck"), ExtractOk);
    EXPECT_TRUE(Holds(prefix.DriveC() / "Game" / "lines.txt", "a\r\nb\n"))
        << "no line-end translation";
}

TEST_F(Extraction, ReplacesALongerTargetThatKeepsItsStoredNameOwnerAndPermissions) {
    const fs::path stored = prefix.AddFile("Game/OLVAN.EXE", std::string(2000000, 'x'));
    fs::permissions(stored, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Root may give the new file to the installed file's owner, as writing over it kept it.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(stored.c_str(), 4321, 4322), 0);
    }
    // What an interrupted run may have left, root's and read-only: it is removed, not written.
    const fs::path leftover = prefix.AddFile("Game/olvan.ex~", "half a new executable");
    fs::permissions(leftover, fs::perms::owner_read);
    EXPECT_EQ(ExtractPayload("C:\\Game\\olvan.exe", "OLVAN.Pck"), ExtractOk);
    EXPECT_TRUE(Holds(stored, ExpandedRecord(ExecutableRecordPath())));
    EXPECT_EQ(StatOf(stored).st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(StatOf(stored).st_uid, 4321u);
        EXPECT_EQ(StatOf(stored).st_gid, 4322u);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(prefix.DriveC() / "Game"), {}), 1)
        << "no second file";
}

TEST_F(Extraction, TakesAnotherNameOfItsOwnWhereWhatStandsAtTheNewNameCannotBeRemoved) {
    // A folder with contents at the new file's name, and at the next name of the program's own:
    // both are left as they are, and the installed file is replaced in one step by a new file of
    // the name after them, stamped, its mode its own.
    const fs::path stored = prefix.AddFile("Game/olvan.exe", std::string(2000000, 'x'));
    fs::permissions(stored, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path taken = prefix.AddFile("Game/olvan.ex~/kept", "kept").parent_path();
    const fs::path alsoTaken = prefix.AddFile("Game/olvan.e~1/kept", "kept too").parent_path();
    const ino_t inode = StatOf(stored).st_ino;
    EXPECT_EQ(ExtractPayload("C:\\Game\\olvan.exe", "olvan.pck"), ExtractOk);
    ExpectBoxes({}, "no box");
    const struct stat after = StatOf(stored);
    EXPECT_NE(after.st_ino, inode) << "replaced in one step";
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(after.st_mtime, ExecutableStamp);
    EXPECT_TRUE(Holds(stored, ExpandedRecord(ExecutableRecordPath())));
    EXPECT_TRUE(Holds(taken / "kept", "kept"));
    EXPECT_TRUE(Holds(alsoTaken / "kept", "kept too"));
    EXPECT_EQ(std::distance(fs::directory_iterator(prefix.DriveC() / "Game"), {}), 3)
        << "nothing left beside them";
}

TEST_F(Extraction, LeavesTheTargetAsItWasWhenItCannotBeWrittenOrItsPayloadIsMissingOrDamaged) {
    const struct {
        const char *what;
        std::function<void()> setUp;
        const char *payload;
        ExtractStatus status;
        Box box;
    } cases[] = {
        {"a read-only target",
         [&] { fs::permissions(target, fs::perms::owner_read | fs::perms::group_read); },
         "olvan.pck", ExtractOpenFailed, CannotOpen("olvan.pck")},
        {"no payload of that name", [] {}, "Nothing.pck", ExtractNoPayload,
         NoResource("Nothing.pck")},
        {"a stream cut short", [] {}, "cut.pck", ExtractDamaged, Damaged},
        {"a distance before the output", [] {}, "before.pck", ExtractDamaged, Damaged},
        {"a length past the record", [] {}, "past.pck", ExtractDamaged, Damaged},
        {"an expansion past 1,400,000 bytes", [] {}, "huge.pck", ExtractDamaged, Damaged},
        {"a record shorter than its header", [] {}, "short.pck", ExtractDamaged, Damaged},
        // Records that expand cleanly, but not to what their sums say.
        {"a stamp other than the sum's", [] {}, "restamped.pck", ExtractDamaged, Damaged},
        {"bytes other than the sum's", [] {}, "changed.pck", ExtractDamaged, Damaged},
        {"no sum beside the record", [] {}, "unsummed.pck", ExtractDamaged, Damaged},
        // Wine keeps these attributes in an extended attribute; Windows refuses such a file.
        {"a hidden target",
         [&] { ASSERT_EQ(setxattr(target.c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0); },
         "olvan.pck", ExtractOpenFailed, CannotOpen("olvan.pck")},
        {"a system target",
         [&] { ASSERT_EQ(setxattr(target.c_str(), "user.DOSATTRIB", "0x24", 4, 0), 0); },
         "olvan.pck", ExtractOpenFailed, CannotOpen("olvan.pck")},
    };
    for (const auto &c : cases) {
        fs::remove_all(prefix.DriveC() / "Game");
        prefix.AddFile("Game/olvan.exe", "the old executable");
        const struct timespec old[2] = {{1000000, 0}, {2000000, 0}};
        utimensat(AT_FDCWD, target.c_str(), old, 0);
        c.setUp();
        const struct stat before = StatOf(target);
        ScriptBoxes();
        EXPECT_EQ(ExtractPayload("C:\\Game\\olvan.exe", c.payload), c.status) << c.what;
        ExpectBoxes({c.box}, c.what);
        EXPECT_TRUE(Holds(target, "the old executable")) << c.what;
        const struct stat after = StatOf(target);
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        EXPECT_EQ(after.st_mtime, 2000000) << c.what;
    }
}

TEST_F(Extraction, FailsToOpenAFolderOrAMissingFolderAndCreatesNothing) {
    fs::create_directories(prefix.DriveC() / "Game" / "olvan.exe");
    const struct {
        const char *path;
        fs::path check;
    } cases[] = {
        {"C:\\Game\\olvan.exe", target},
        {"C:\\Missing\\olvan.exe", prefix.DriveC() / "Missing"},
    };
    for (const auto &c : cases) {
        ScriptBoxes();
        EXPECT_EQ(ExtractPayload(c.path, "olvan.pck"), ExtractOpenFailed) << c.path;
        ExpectBoxes({CannotOpen("olvan.pck")}, c.path);
    }
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_FALSE(fs::exists(prefix.DriveC() / "Missing"));
    ScriptBoxes();
    EXPECT_EQ(ExtractPayload("C:\\Game\\absent.exe", "nothing.pck"), ExtractNoPayload);
    EXPECT_FALSE(fs::exists(prefix.DriveC() / "Game" / "absent.exe"))
        << "a missing payload creates nothing";
}

TEST_F(Extraction, StampsTheInstantWhateverTheTimeZone) {
    // Tokyo keeps no daylight saving; Berlin's summer time covers the run's date or the stamp's.
    for (const char *zone :
         {"UTC0", "JST-9", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
        const ScopedEnv tz("TZ", zone);
        tzset();
        EXPECT_EQ(ExtractPayload("C:\\Game\\olvan.exe", "olvan.pck"), ExtractOk) << zone;
        EXPECT_EQ(StatOf(target).st_mtime, ExecutableStamp) << zone;
        EXPECT_EQ(StatOf(target).st_atime, ExecutableStamp) << zone;
    }
    tzset();
}

TEST_F(Extraction, WritesAnEmptyPayloadAndLeavesTheTimesOfANegativeStamp) {
    prefix.AddFile("Game/olvan.exe", "something");
    EXPECT_EQ(ExtractPayload("C:\\Game\\olvan.exe", "empty.pck"), ExtractOk);
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(StatOf(target).st_mtime, ExecutableStamp);

    const time_t before = time(nullptr);
    EXPECT_EQ(ExtractPayload("C:\\Game\\olvan.exe", "negstamp.pck"), ExtractOk);
    EXPECT_TRUE(Holds(target, "A\nB\n"));
    EXPECT_GE(StatOf(target).st_mtime, before) << "the times that the writing gave it";
    ExpectBoxes({}, "no box");
}

TEST_F(Extraction, ReportsAShortWriteOnAFullDiskAndLeavesTheTargetAsItWas) {
    const fs::path small = prefix.Root() / "small";
    SmallDisk disk(small, "64k");
    SKIP_UNLESS_MOUNTED(disk);
    fs::create_directory_symlink(small, prefix.Root() / "dosdevices" / "d:");
    std::ofstream(small / "Olvan.exe") << "the old executable";
    const struct timespec old[2] = {{1000000, 0}, {2000000, 0}};
    utimensat(AT_FDCWD, (small / "Olvan.exe").c_str(), old, 0);
    EXPECT_EQ(ExtractPayload("D:\\olvan.exe", "olvan.pck"), ExtractShortWrite);
    ExpectBoxes({TooLarge("olvan.pck")}, "a full disk");
    EXPECT_TRUE(Holds(small / "Olvan.exe", "the old executable"));
    EXPECT_EQ(StatOf(small / "Olvan.exe").st_mtime, 2000000);
    EXPECT_EQ(std::distance(fs::directory_iterator(small), {}), 1) << "the new file is gone";
}

} // namespace
