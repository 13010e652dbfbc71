// The sum of a payload: what the build made of the file that it packed into the record, kept beside
// the record, which carries no checksum of its own. The program expands each record and holds the
// result to its sum before it writes a byte of it: a record damaged since the build (a bad
// download, a failing disk, bad memory) is never written.
//
// A sum is 16 bytes, integers little-endian: the expanded length (32 bits), the time stamp that the
// record must carry (signed 32 bits), and the CRC-64 of the expanded bytes (payload/crc64.h). It is
// stored under the record's name with ".sum" in place of its extension ("OLVAN.SUM" beside
// "OLVAN.PCK").
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "payload/crc64.h"
#include "shared/little_endian.h"

constexpr uint32_t PayloadSumSize = 16;

struct PayloadSum {
    uint32_t expandedLength;
    int32_t timeStamp;
    uint64_t crc;
};

// The sum of the length bytes at expanded, for a record stamped timeStamp.
inline PayloadSum SumOf(const uint8_t *expanded, uint32_t length, int32_t timeStamp) {
    return {length, timeStamp, Crc64(expanded, length)};
}

inline bool SameSum(const PayloadSum &a, const PayloadSum &b) {
    return a.expandedLength == b.expandedLength && a.timeStamp == b.timeStamp && a.crc == b.crc;
}

// Reads the sum stored in storedSize bytes at stored; false where that is no sum's size.
inline bool ReadPayloadSum(const uint8_t *stored, uint32_t storedSize, PayloadSum *sum) {
    if (storedSize != PayloadSumSize) return false;
    sum->expandedLength = ReadLe32(stored);
    sum->timeStamp = int32_t(ReadLe32(stored + 4));
    sum->crc = ReadLe64(stored + 8);
    return true;
}

inline void WritePayloadSum(const PayloadSum &sum, uint8_t (&out)[PayloadSumSize]) {
    WriteLe32(out, sum.expandedLength);
    WriteLe32(out + 4, uint32_t(sum.timeStamp));
    WriteLe64(out + 8, sum.crc);
}

// The name under which the sum of the payload payloadName is stored: the name up to its last
// period, and "sum" ("olvan.pck" gives "olvan.sum"; a name without a period gets ".sum"), in room
// bytes; false where it does not fit.
inline bool PayloadSumName(const char *payloadName, char *out, size_t room) {
    const char *period = std::strrchr(payloadName, '.');
    const size_t stem = period ? size_t(period - payloadName) : std::strlen(payloadName);
    if (stem + sizeof ".sum" > room) return false;
    std::memcpy(out, payloadName, stem);
    std::memcpy(out + stem, ".sum", sizeof ".sum");
    return true;
}
