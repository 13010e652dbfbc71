#include "payload/crc64.h"

#include <cstddef>
#include <cstdint>

#include "shared/little_endian.h"

namespace {

// entry[k][b] is what byte b makes of the checksum with k more bytes after it. The tables are
// 16 KiB, more than the Windows image has room for: they are made in memory at the first use, in
// a few microseconds, rather than carried in the image. As the expand buffer, they belong to the
// one thread that runs the update.
struct Crc64Tables {
    uint64_t entry[8][256];
};

Crc64Tables Tables;
bool TablesMade = false;

void MakeTables() {
    for (uint64_t i = 0; i < 256; i++) {
        uint64_t crc = i;
        for (int bit = 0; bit < 8; bit++)
            crc = crc & 1 ? (crc >> 1) ^ 0xC96C5795D7870F42ull : crc >> 1;
        Tables.entry[0][i] = crc;
    }
    for (int k = 1; k < 8; k++)
        for (int i = 0; i < 256; i++) {
            const uint64_t before = Tables.entry[k - 1][i];
            Tables.entry[k][i] = Tables.entry[0][uint8_t(before)] ^ (before >> 8);
        }
    TablesMade = true;
}

} // namespace

uint64_t Crc64Update(uint64_t crc, const void *data, size_t size) {
    if (!TablesMade) MakeTables();
    const Crc64Tables &t = Tables;
    const uint8_t *p = static_cast<const uint8_t *>(data);
    for (; size >= 8; p += 8, size -= 8) {
        crc ^= ReadLe64(p);
        crc = t.entry[7][uint8_t(crc)] ^ t.entry[6][uint8_t(crc >> 8)] ^
              t.entry[5][uint8_t(crc >> 16)] ^ t.entry[4][uint8_t(crc >> 24)] ^
              t.entry[3][uint8_t(crc >> 32)] ^ t.entry[2][uint8_t(crc >> 40)] ^
              t.entry[1][uint8_t(crc >> 48)] ^ t.entry[0][crc >> 56];
    }
    for (; size > 0; p++, size--) crc = t.entry[0][uint8_t(crc ^ *p)] ^ (crc >> 8);
    return crc;
}
