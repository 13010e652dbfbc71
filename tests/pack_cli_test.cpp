// The olvan-pack program, run as the build runs it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"

#include "payload/crc64.h"
#include "payload/record.h"
#include "payload/sum.h"
#include "shared/little_endian.h"
#include "tests/support/files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the bytes as they are, with no check; the temporary stream closes the file at the end of
// the statement.
void WriteFile(const std::filesystem::path &path, const Bytes &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// An 8-byte header followed by the stream: compressedLength as LE32 at offset 0, then the stamp as
// LE32 at offset 4, a negative stamp stored as its two's complement. compressedLength is passed
// apart from the stream so a test can make it disagree, as the "past" record does.
Bytes Record(uint32_t compressedLength, int32_t stamp, const Bytes &stream) {
    Bytes record(8);
    WriteLe32(record.data(), compressedLength);
    WriteLe32(record.data() + 4, uint32_t(stamp));
    record.insert(record.end(), stream.begin(), stream.end());
    return record;
}

// Runs the olvan-pack executable with the given arguments, through RunProgram's defaults.
ProgramRun Pack(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {OLVAN_PACK_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

// Packing with a fixed time must write that time into the header at offset 4 and give the very
// record the build stores. Expanding that record must then give back the input byte for byte.
TEST(OlvanPack, PacksAndExpandsBackToTheSameBytes) {
    TempDir dir;
    const Bytes input = ReadBytes(OLVAN_RECORD_DIR "/sample-voice.bin");
    WriteFile(dir / "in", input);
    ASSERT_EQ(Pack({"pack", (dir / "in").string(), (dir / "rec"), "--time", "968599678"}).exitCode,
              0);
    const Bytes record = ReadBytes(dir / "rec");
    EXPECT_EQ(ReadLe32(record.data() + 4), 968599678u);
    EXPECT_EQ(record, ReadBytes(VoiceRecordPath())) << "the build packs the same record";
    ASSERT_EQ(Pack({"expand", (dir / "rec").string(), (dir / "out").string()}).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "out"), input);

    // The sum, made from the file itself: its length, the stamp, and the CRC-64 of its bytes.
    ASSERT_EQ(Pack({"sum", (dir / "in").string(), (dir / "sum"), "--time", "968599678"}).exitCode,
              0);
    // Layout of the sum: the input length as LE32 at 0, the stamp as LE32 at 4, the CRC-64 as LE64
    // at 8.
    const Bytes sum = ReadBytes(dir / "sum");
    ASSERT_EQ(sum.size(), PayloadSumSize);
    EXPECT_EQ(ReadLe32(sum.data()), input.size());
    EXPECT_EQ(ReadLe32(sum.data() + 4), 968599678u);
    EXPECT_EQ(ReadLe64(sum.data() + 8), Crc64(input.data(), input.size()));
    EXPECT_EQ(sum, ReadBytes(OLVAN_RECORD_DIR "/12QAAS03.SUM")) << "the build makes the same sum";
}

TEST(OlvanPack, PrintsTheFiguresOfEachForm) {
    TempDir dir;
    // A literal, then a MidRef, a FarRef, a LongRef, a ByteRef and a NearRef, each at distance 1.
    const Bytes stream = {0x01, 0x41, 0xC0, 0x01, 0x00, 0x01, 0x00, 0x7F,
                          0x00, 0x00, 0x01, 0x00, 0x80, 0x01, 0xA1};
    // Fifteen bytes: one flag byte, one literal, and 13 bytes of references. The expanded size of
    // 16 is 1 + 4 + 4 + 2 + 2 + 3, the sum of the lengths reported. All six tokens fall in the
    // single group.
    WriteFile(dir / "rec", Record(uint32_t(stream.size()), 7, stream));
    const ProgramRun run = Pack({"stats", (dir / "rec").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "compressedLength          15\n"
                       "timeStamp                 7\n"
                       "flag bytes                1\n"
                       "tokens                    6\n"
                       "literals                  1\n"
                       "NearRef                   1 (length 3, distance 1)\n"
                       "ByteRef                   1 (length 2, distance 1)\n"
                       "MidRef                    1 (length 4, distance 1)\n"
                       "FarRef                    1 (length 4, distance 1)\n"
                       "LongRef                   1 (length 2, distance 1)\n"
                       "tokens in the last group  6\n"
                       "expanded size             16\n");
}

// The inputs: "malformed" holds a reference its output cannot satisfy. "past" claims 100 stream
// bytes but holds 2. "short" is 2 bytes, under the 8-byte header. "large" is one byte over
// 1,400,000. "small" is a valid single byte. Bad input exits 1 and a missing --time exits 2. The
// value 4294967296 is 2^32, one past the largest 32-bit stamp.
TEST(OlvanPack, RefusesBadInputWithAMessageAndNoOutputFile) {
    TempDir dir;
    WriteFile(dir / "malformed", Record(3, 0, {0x01, 0x41, 0x82}));
    WriteFile(dir / "past", Record(100, 0, {0x01, 0x41}));
    WriteFile(dir / "short", {0x01, 0x00});
    WriteFile(dir / "large", Bytes(1400001, 0));
    WriteFile(dir / "small", {0x41});
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"expand", (dir / "malformed").string(), (dir / "out").string()}, 1, "malformed stream"},
        {{"expand", (dir / "past").string(), (dir / "out").string()}, 1, "runs past"},
        {{"expand", (dir / "short").string(), (dir / "out").string()}, 1, "too short"},
        {{"expand", (dir / "missing").string(), (dir / "out").string()}, 1, "cannot open"},
        {{"stats", (dir / "malformed").string()}, 1, "malformed stream"},
        {{"pack", (dir / "large").string(), (dir / "out").string(), "--time", "0"}, 1, "1400000"},
        {{"pack", (dir / "small").string(), (dir / "out").string(), "--time", "4294967296"},
         1,
         "not a 32-bit time stamp"},
        {{"pack", (dir / "small").string(), (dir / "out").string()}, 2, "usage"},
        {{"sum", (dir / "large").string(), (dir / "out").string(), "--time", "0"}, 1, "1400000"},
        {{"sum", (dir / "small").string(), (dir / "out").string(), "--time", "x"},
         1,
         "not a 32-bit time stamp"},
        {{"sum", (dir / "missing").string(), (dir / "out").string(), "--time", "0"},
         1,
         "cannot open"},
    };
    for (const auto &c : cases) {
        const ProgramRun run = Pack(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << " " << c.args[1];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Every case writes to the same "out" path, so an output left behind by one case would
        // also show up in the later ones.
        EXPECT_FALSE(std::filesystem::exists(dir / "out")) << c.args[1];
    }
}

} // namespace
