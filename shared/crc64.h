// CRC-64 of ECMA-182 in its reflected form, as xz computes it: the checksum of a payload's expanded
// bytes, which the build stores beside each record (payload/sum.h), and of a way back. A flipped
// bit, a block of zeros or a block of another file's bytes changes it.
#pragma once

#include <cstddef>
#include <cstdint>

struct Crc64Table {
    uint64_t entry[256];
};

constexpr Crc64Table MakeCrc64Table() {
    Crc64Table table{};
    for (uint64_t i = 0; i < 256; i++) {
        uint64_t crc = i;
        for (int bit = 0; bit < 8; bit++)
            crc = crc & 1 ? (crc >> 1) ^ 0xC96C5795D7870F42ull : crc >> 1;
        table.entry[i] = crc;
    }
    return table;
}

inline constexpr Crc64Table Crc64Entries = MakeCrc64Table();

// Goes on with a checksum over size more bytes at data; start with Crc64Start, end with
// Crc64Finish.
constexpr uint64_t Crc64Start = ~0ull;
inline uint64_t Crc64Update(uint64_t crc, const void *data, size_t size) {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < size; i++) crc = Crc64Entries.entry[uint8_t(crc ^ p[i])] ^ (crc >> 8);
    return crc;
}
inline uint64_t Crc64Finish(uint64_t crc) {
    return ~crc;
}

inline uint64_t Crc64(const void *data, size_t size) {
    return Crc64Finish(Crc64Update(Crc64Start, data, size));
}
