/*
 * Checks PackPayload against what a record must be: a header whose length and stamp are right, and
 * a stream that the byte-at-a-time reference decoder expands back to the input. Each reference
 * must be in the shortest form for its length and distance, and the unused flag bits must be 0. On
 * small inputs the stream must be as short as an exhaustive search finds, references reach back
 * 65,535 bytes but not 65,536, and inputs over 1,400,000 bytes are refused. RefsOf walks the
 * groups of a stream, and ExpectSoundRecord combines these checks for every input.
 */
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"

#include "payload/expand.h"
#include "payload/format.h"
#include "payload/record.h"
#include "shared/little_endian.h"
#include "tests/support/exhaustive_parse.h"
#include "tests/support/reference_expand.h"
#include "tools/pack/pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each byte is taken modulo the alphabet, so an alphabet of 1 to 4 gives many repeats and so many
// references.
Bytes RandomBytes(std::mt19937 &random, size_t size, uint32_t alphabet = 256) {
    Bytes bytes(size);
    for (uint8_t &b : bytes) b = uint8_t(random() % alphabet);
    return bytes;
}

// The stream is the record with its PayloadHeaderSize header dropped.
Bytes Stream(const Bytes &record) {
    return Bytes(record.begin() + PayloadHeaderSize, record.end());
}

// A failed pack is reported as a test failure, but the record, possibly empty, is still returned.
Bytes Pack(const Bytes &input, int32_t stamp = 0) {
    Bytes record;
    std::string error;
    EXPECT_TRUE(PackPayload(input, stamp, &record, &error)) << error;
    return record;
}

// Every back-reference of a stream, as the walk of its groups finds them.
struct StreamRef {
    RefForm form;
    int32_t length, distance;
};

// Each group is a flag byte followed by up to 8 tokens. Bit i set means token i is a one-byte
// literal; bit i clear means a reference that ReadRef decodes, advancing by its size. A group cut
// short by the end of the stream stops early. unusedFlagBits is overwritten for each group, so it
// keeps only the bits above the last token of the final group. For example, flags 0x01 with 6
// tokens gives 0x01 >> 6 = 0.
std::vector<StreamRef> RefsOf(const Bytes &stream, uint8_t *unusedFlagBits) {
    std::vector<StreamRef> refs;
    size_t at = 0;
    *unusedFlagBits = 0;
    while (at < stream.size()) {
        const uint8_t flags = stream[at++];
        int token = 0;
        for (; token < 8 && at < stream.size(); token++) {
            if (flags >> token & 1) {
                at++;
                continue;
            }
            const RefFields ref = ReadRef(&stream[at]);
            refs.push_back({ref.form, ref.length, ref.distance});
            at += size_t(ref.size);
        }
        *unusedFlagBits = uint8_t(flags >> token);
    }
    return refs;
}

// What every record the packer writes must be: its header, a stream that expands to the input
// under the byte-at-a-time decoder, every reference in its shortest form, the unused flag bits 0.
void ExpectSoundRecord(const Bytes &input, const Bytes &record, int32_t stamp,
                       const std::string &what) {
    // Checked before any header field is read, since a shorter record has no header to read.
    ASSERT_GE(record.size(), PayloadHeaderSize) << what;
    // The header's compressedLength must equal the stream's own size.
    EXPECT_EQ(ReadLe32(record.data()), record.size() - PayloadHeaderSize) << what;
    EXPECT_EQ(int32_t(ReadLe32(record.data() + 4)), stamp) << what;
    const Bytes stream = Stream(record);
    const ReferenceExpansion expanded = ReferenceExpand(stream);
    EXPECT_EQ(expanded.fault, ExpandClean) << what;
    EXPECT_TRUE(expanded.output == input) << what;
    uint8_t unused;
    for (const StreamRef &ref : RefsOf(stream, &unused))
        ASSERT_EQ(ref.form, ShortestForm(ref.length, ref.distance)) << what;
    EXPECT_EQ(unused, 0) << what;
}

// The inputs: short random ones over alphabets of 1 to 4, exact periods of 1 to 7, and a Fibonacci
// word. Each step of the word appends the previous word, so the lengths run 1, 2, 3, 5, ..., and
// it stops at 233. There are also longer ternary inputs, and single repeats at the edges between
// forms.
TEST(PackPayload, MakesTheSmallestStreamThatAnExhaustiveSearchFinds) {
    std::mt19937 random(1004);
    std::vector<std::pair<std::string, Bytes>> inputs;
    for (int round = 0; round < 300; round++) {
        const uint32_t alphabet = 1 + round % 4;
        inputs.push_back({"random, alphabet " + std::to_string(alphabet),
                          RandomBytes(random, random() % 40, alphabet)});
    }
    for (size_t period = 1; period <= 7; period++) {
        Bytes periodic = RandomBytes(random, period);
        while (periodic.size() < 70) periodic.push_back(periodic[periodic.size() - period]);
        inputs.push_back({"period " + std::to_string(period), periodic});
    }
    Bytes fibonacci = {0}, previous = {1};
    while (fibonacci.size() < 200) {
        Bytes next = fibonacci;
        next.insert(next.end(), previous.begin(), previous.end());
        previous = fibonacci;
        fibonacci = next;
    }
    inputs.push_back({"Fibonacci word", fibonacci});
    for (int round = 0; round < 6; round++)
        inputs.push_back({"300 bytes, alphabet 3", RandomBytes(random, 300, 3)});
    // One repeat at each distance and length where the cheapest form changes.
    for (int32_t distance : {31, 32, 255, 256, 1023, 1024}) {
        for (int32_t length : {2, 3, 4, 19, 20, 130, 131}) {
            // Random bytes as long as the distance, then their first length bytes again, so the
            // only long repeat lies exactly at that distance.
            Bytes input = RandomBytes(random, size_t(distance));
            for (int32_t i = 0; i < length; i++) input.push_back(input[size_t(i)]);
            inputs.push_back(
                {"a repeat of " + std::to_string(length) + " at " + std::to_string(distance),
                 input});
        }
    }
    for (const auto &[what, input] : inputs) {
        const Bytes record = Pack(input);
        // The packer's stream must be no longer than the smallest one the exhaustive search finds.
        EXPECT_EQ(int64_t(record.size() - PayloadHeaderSize), ExhaustiveSmallestStream(input))
            << what;
        ExpectSoundRecord(input, record, 0, what);
    }
}

TEST(PackPayload, RoundTripsEveryShapeOfInput) {
    std::mt19937 random(2000);
    Bytes zeros(200000, 0);
    Bytes mixed = RandomBytes(random, 70000, 4);
    mixed.insert(mixed.end(), 80000, 0x90);
    const Bytes more = RandomBytes(random, 30000);
    mixed.insert(mixed.end(), more.begin(), more.end());
    // Repeats 70,000 earlier bytes from 179,000 bytes back.
    mixed.insert(mixed.end(), mixed.begin() + 1000, mixed.begin() + 71000);
    const std::pair<std::string, Bytes> inputs[] = {
        {"empty", {}},
        {"one byte", {0x41}},
        {"incompressible", RandomBytes(random, 100000)},
        {"a run longer than 65,537", zeros},
        {"runs, repeats and noise", mixed},
        {"the largest payload", Bytes(1400000, 0x55)},
    };
    // A stamp of -5 checks that a negative stamp survives the unsigned header field.
    for (const auto &[what, input] : inputs) ExpectSoundRecord(input, Pack(input, -5), -5, what);

    const Bytes incompressible = Stream(Pack(inputs[2].second));
    // One flag byte covers 8 literals, so 100,000 literals cost at most 12,500 more.
    EXPECT_LE(incompressible.size(), 100000 + 100000 / 8)
        << "random bytes cost their flag bytes at most";
    // A flag byte, a literal, then 199,999 bytes in four LongRefs.
    EXPECT_EQ(Stream(Pack(zeros)).size(), 1u + 1u + 4u * 5u);
}

TEST(PackPayload, ReachesBack65535BytesAndNoFurther) {
    std::mt19937 random(65535);
    // The 200-byte copy sits exactly gap bytes after the start. At 65,535 it is reachable as one
    // reference. At 65,536 only short chance matches in the random bytes remain, hence the limit
    // of 20.
    for (size_t gap : {65535u, 65536u}) {
        Bytes input = RandomBytes(random, gap);
        input.insert(input.end(), input.begin(), input.begin() + 200);
        const Bytes record = Pack(input);
        ExpectSoundRecord(input, record, 0, "gap " + std::to_string(gap));
        uint8_t unused;
        int32_t longest = 0;
        for (const StreamRef &ref : RefsOf(Stream(record), &unused)) {
            if (ref.length > longest) longest = ref.length;
            EXPECT_LE(ref.distance, 65535);
        }
        if (gap == 65535)
            EXPECT_EQ(longest, 200) << "the repeat at distance 65,535 is one reference";
        else
            EXPECT_LT(longest, 20) << "nothing can reach the repeat 65,536 bytes back";
    }
}

// One byte over the limit; the message must name both the input size and the limit.
TEST(PackPayload, RefusesAnInputLongerThanTheExpandBuffer) {
    Bytes record;
    std::string error;
    EXPECT_FALSE(PackPayload(Bytes(1400001, 0), 0, &record, &error));
    EXPECT_NE(error.find("1400001"), std::string::npos) << error;
    EXPECT_NE(error.find("1400000"), std::string::npos) << error;
}

} // namespace
