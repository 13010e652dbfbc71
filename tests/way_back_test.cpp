// The way back's format read back from files that another writer made (the seeds of the fuzz
// target, written by a few lines of Python from the layout in replace/way_back_format.h), and its
// checksum held to CRC-64/XZ's published check value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gtest/gtest.h"

#include "payload/crc64.h"
#include "platform/platform.h"
#include "replace/way_back_format.h"

namespace {

struct Bytes {
    std::vector<uint8_t> data;
    bool Length(uint64_t *length) const {
        *length = data.size();
        return true;
    }
    bool ReadAt(uint64_t offset, void *out, uint32_t count) const {
        if (offset > data.size() || count > data.size() - offset) return false;
        std::copy(data.begin() + long(offset), data.begin() + long(offset + count),
                  static_cast<uint8_t *>(out));
        return true;
    }
};

Bytes Seed(const std::string &name) {
    std::ifstream file(OLVAN_WAY_BACK_SEEDS "/" + name, std::ios::binary);
    return {std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {})};
}

// The checksum a bit at a time, as the polynomial defines it.
uint64_t BitwiseCrc64(const uint8_t *data, size_t size) {
    uint64_t crc = ~0ull;
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; bit++)
            crc = crc & 1 ? (crc >> 1) ^ 0xC96C5795D7870F42ull : crc >> 1;
    }
    return ~crc;
}

TEST(WayBack, ChecksumIsCrc64Xz) {
    EXPECT_EQ(Crc64("123456789", 9), 0x995DC9BBDF1939FAull);
    EXPECT_EQ(Crc64("", 0), 0u);

    // Eight bytes a step or one: every length and alignment, whole or in two parts, agrees with
    // the definition.
    std::vector<uint8_t> bytes(96);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = uint8_t(i * 167 + 13);
    for (size_t start = 0; start < 8; start++)
        for (size_t size = 0; start + size <= bytes.size(); size++) {
            const uint8_t *data = bytes.data() + start;
            const uint64_t expected = BitwiseCrc64(data, size);
            EXPECT_EQ(Crc64(data, size), expected) << start << " " << size;
            const size_t split = size * 3 / 7;
            EXPECT_EQ(Crc64Finish(Crc64Update(Crc64Update(Crc64Start, data, split), data + split,
                                              size - split)),
                      expected)
                << start << " " << size << " split at " << split;
        }
}

TEST(WayBack, ReadsAWayBackAsAnotherWriterWroteIt) {
    const struct {
        const char *seed;
        WayBackReading reading;
    } cases[] = {
        {"whole", WayBackWhole},
        {"damaged", WayBackDamaged}, // a bit of its path flipped
        {"cut", NoWayBack},          // its last bytes missing: its lengths do not add up
        {"empty_old", WayBackWhole},
    };
    for (const auto &c : cases) {
        WayBackHeader header;
        char path[WayBackPathRoom], name[WayBackNameRoom];
        uint8_t chunk[100];
        EXPECT_EQ(ReadWayBack(Seed(c.seed), &header, path, name, chunk, sizeof chunk), c.reading)
            << c.seed;
    }
    WayBackHeader header;
    char path[WayBackPathRoom], name[WayBackNameRoom];
    uint8_t chunk[64];
    ASSERT_EQ(ReadWayBack(Seed("whole"), &header, path, name, chunk, sizeof chunk), WayBackWhole);
    EXPECT_STREQ(path, "/home/player/.wine/drive_c/Games/Olvan/OLVAN.EXE");
    EXPECT_STREQ(name, "olvan.pck");
    EXPECT_EQ(header.identity.volume, 2049u);
    EXPECT_EQ(header.identity.file, 123456u);
    EXPECT_EQ(header.times.access.seconds, 971424710);
    EXPECT_EQ(header.times.access.nanoseconds, 5u);
    EXPECT_EQ(header.times.modification.nanoseconds, 7u);
    EXPECT_EQ(header.oldLength, 220u);
    EXPECT_EQ(header.newLength, 1000u);
    EXPECT_EQ(header.newChecksum, 7u);
    std::string old;
    for (int i = 0; i < 20; i++) old += "Olvan 1.03\n";
    EXPECT_EQ(header.oldChecksum, Crc64(old.data(), old.size()));
}

} // namespace
