// CRC-64 of ECMA-182 in its reflected form, as xz computes it: the checksum of a payload's expanded
// bytes, which the build stores beside each record (payload/sum.h), and of a way back. A flipped
// bit, a block of zeros or a block of another file's bytes changes it.
#pragma once

#include <cstddef>
#include <cstdint>

// Goes on with a checksum over size more bytes at data; start with Crc64Start, end with
// Crc64Finish. Eight bytes a step, through tables made at the first call.
constexpr uint64_t Crc64Start = ~0ull;
uint64_t Crc64Update(uint64_t crc, const void *data, size_t size);
inline uint64_t Crc64Finish(uint64_t crc) {
    return ~crc;
}

inline uint64_t Crc64(const void *data, size_t size) {
    return Crc64Finish(Crc64Update(Crc64Start, data, size));
}
