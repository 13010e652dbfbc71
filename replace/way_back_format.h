// The way back's file, the same for both programs: a header, the absolute path of the file that it
// belongs to (as its platform names it), and the file's bytes as they were. Integers are
// little-endian.
//
//   offset  size  what
//        0    16  "OLVAN WAY BACK 2"
//       16     4  the path's length in bytes
//       20     4  the last-access time's nanoseconds
//       24     8  the last-access time, seconds since 1970-01-01 00:00:00 UTC
//       32     8  the last-write time, likewise
//       40     4  the last-write time's nanoseconds
//       44     4  zero
//       48     8  the length of the file's bytes
//       56        the path, then the file's bytes
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "shared/little_endian.h"

constexpr uint32_t WayBackHeaderSize = 56;
inline constexpr char WayBackMagic[16] = {'O', 'L', 'V', 'A', 'N', ' ', 'W', 'A',
                                          'Y', ' ', 'B', 'A', 'C', 'K', ' ', '2'};

struct WayBackHeader {
    uint32_t pathLength;
    PreciseTimes times;
    uint64_t length;
};

inline void EncodeWayBackHeader(const WayBackHeader &header, uint8_t (&out)[WayBackHeaderSize]) {
    std::memcpy(out, WayBackMagic, sizeof WayBackMagic);
    WriteLe32(out + 16, header.pathLength);
    WriteLe32(out + 20, header.times.access.nanoseconds);
    WriteLe64(out + 24, uint64_t(header.times.access.seconds));
    WriteLe64(out + 32, uint64_t(header.times.modification.seconds));
    WriteLe32(out + 40, header.times.modification.nanoseconds);
    WriteLe32(out + 44, 0);
    WriteLe64(out + 48, header.length);
}

// False where the bytes are not a way back's header of this layout.
inline bool DecodeWayBackHeader(const uint8_t (&in)[WayBackHeaderSize], WayBackHeader *header) {
    if (std::memcmp(in, WayBackMagic, sizeof WayBackMagic) != 0) return false;
    header->pathLength = ReadLe32(in + 16);
    header->times.access = {int64_t(ReadLe64(in + 24)), ReadLe32(in + 20)};
    header->times.modification = {int64_t(ReadLe64(in + 32)), ReadLe32(in + 40)};
    header->length = ReadLe64(in + 48);
    return true;
}
