// Integers stored little-endian (low byte first), as the program's own files store them, whatever
// the machine that reads them.
#pragma once

#include <cstdint>

inline uint32_t ReadLe32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void WriteLe32(uint8_t *p, uint32_t value) {
    for (int i = 0; i < 4; i++) p[i] = uint8_t(value >> (8 * i));
}

inline uint64_t ReadLe64(const uint8_t *p) {
    return uint64_t(ReadLe32(p)) | uint64_t(ReadLe32(p + 4)) << 32;
}

inline void WriteLe64(uint8_t *p, uint64_t value) {
    WriteLe32(p, uint32_t(value));
    WriteLe32(p + 4, uint32_t(value >> 32));
}
