// The way back's format read back from files that another writer made (the seeds of the fuzz
// target, written by a few lines of Python from the layout in replace/way_back_format.h), and its
// checksum held to CRC-64/XZ's published check value.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gtest/gtest.h"

#include "platform/platform.h"
#include "replace/way_back_format.h"
#include "shared/crc64.h"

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

TEST(WayBack, ChecksumIsCrc64Xz) {
    EXPECT_EQ(Crc64("123456789", 9), 0x995DC9BBDF1939FAull);
    EXPECT_EQ(Crc64("", 0), 0u);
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
