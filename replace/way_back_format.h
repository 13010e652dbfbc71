// The way back's file, the same for both programs: a header, the absolute path of the file that it
// belongs to (as its platform names it), the name of the payload that was being written over it,
// and the file's bytes as they were. Integers are little-endian. The checksum covers the whole
// file, the header with its own field zero: a way back is whole only where it agrees.
//
//   offset  size  what
//        0    16  "OLVAN WAY BACK 3"
//       16     4  the path's length in bytes
//       20     4  the payload name's length in bytes
//       24     8  the file's volume (or device)
//       32     8  the file's ID (or inode) on it
//       40     8  the file's last-access time, seconds since 1970-01-01 00:00:00 UTC
//       48     4  its nanoseconds
//       52     4  the last-write time's nanoseconds
//       56     8  the last-write time, seconds
//       64     8  the length of the file's old bytes
//       72     8  the length of the new bytes written over them
//       80     8  the checksum of the old bytes
//       88     8  the checksum of the new bytes
//       96     8  the checksum of the whole way back
//      104        the path, the payload name, then the old bytes
#pragma once

#include <cstdint>
#include <cstring>

#include "payload/crc64.h"
#include "platform/platform.h"
#include "shared/little_endian.h"

constexpr uint32_t WayBackHeaderSize = 104;
constexpr uint32_t WayBackChecksumAt = 96;
inline constexpr char WayBackMagic[16] = {'O', 'L', 'V', 'A', 'N', ' ', 'W', 'A',
                                          'Y', ' ', 'B', 'A', 'C', 'K', ' ', '3'};

// The longest path and payload name that a way back holds, each with a zero.
constexpr uint32_t WayBackPathRoom = 4096;
constexpr uint32_t WayBackNameRoom = 64;

struct WayBackHeader {
    uint32_t pathLength;
    uint32_t payloadNameLength;
    FileIdentity identity;
    TimesAsKept times;
    uint64_t oldLength;
    uint64_t newLength;
    uint64_t oldChecksum;
    uint64_t newChecksum;
    uint64_t checksum;

    // Where the old bytes start.
    uint64_t BytesAt() const {
        return WayBackHeaderSize + uint64_t(pathLength) + payloadNameLength;
    }
};

inline void EncodeWayBackHeader(const WayBackHeader &header, uint8_t (&out)[WayBackHeaderSize]) {
    std::memcpy(out, WayBackMagic, sizeof WayBackMagic);
    WriteLe32(out + 16, header.pathLength);
    WriteLe32(out + 20, header.payloadNameLength);
    WriteLe64(out + 24, header.identity.volume);
    WriteLe64(out + 32, header.identity.file);
    WriteLe64(out + 40, uint64_t(header.times.access.seconds));
    WriteLe32(out + 48, header.times.access.nanoseconds);
    WriteLe32(out + 52, header.times.modification.nanoseconds);
    WriteLe64(out + 56, uint64_t(header.times.modification.seconds));
    WriteLe64(out + 64, header.oldLength);
    WriteLe64(out + 72, header.newLength);
    WriteLe64(out + 80, header.oldChecksum);
    WriteLe64(out + 88, header.newChecksum);
    WriteLe64(out + WayBackChecksumAt, header.checksum);
}

// What a way back's bytes are.
enum WayBackReading {
    NoWayBack,      // no header of this layout, or lengths that the file cannot hold: nothing in it
                    // can be trusted
    WayBackDamaged, // a header that reads, but a checksum that does not agree
    WayBackWhole,   // whole: every byte as it was written
};

// Reads the way back that source holds: its header, and its path and payload name (each with a
// zero) into path and name, and tells whether it is whole, reading it through chunk (chunkSize
// bytes) to check. Source has Length() and ReadAt(offset, data, size), which is false where fewer
// bytes can be read. Nothing is read outside the source or written outside path, name and chunk.
template <typename Source>
WayBackReading ReadWayBack(const Source &source, WayBackHeader *header,
                           char (&path)[WayBackPathRoom], char (&name)[WayBackNameRoom],
                           uint8_t *chunk, uint32_t chunkSize) {
    uint8_t bytes[WayBackHeaderSize];
    uint64_t size = 0;
    if (!source.Length(&size) || size < WayBackHeaderSize ||
        !source.ReadAt(0, bytes, WayBackHeaderSize) ||
        std::memcmp(bytes, WayBackMagic, sizeof WayBackMagic) != 0)
        return NoWayBack;
    header->pathLength = ReadLe32(bytes + 16);
    header->payloadNameLength = ReadLe32(bytes + 20);
    header->identity = {ReadLe64(bytes + 24), ReadLe64(bytes + 32)};
    header->times.access = {int64_t(ReadLe64(bytes + 40)), ReadLe32(bytes + 48)};
    header->times.modification = {int64_t(ReadLe64(bytes + 56)), ReadLe32(bytes + 52)};
    header->oldLength = ReadLe64(bytes + 64);
    header->newLength = ReadLe64(bytes + 72);
    header->oldChecksum = ReadLe64(bytes + 80);
    header->newChecksum = ReadLe64(bytes + 88);
    header->checksum = ReadLe64(bytes + WayBackChecksumAt);
    if (header->pathLength == 0 || header->pathLength >= WayBackPathRoom ||
        header->payloadNameLength >= WayBackNameRoom || header->oldLength > size ||
        header->BytesAt() + header->oldLength != size ||
        !source.ReadAt(WayBackHeaderSize, path, header->pathLength) ||
        !source.ReadAt(WayBackHeaderSize + header->pathLength, name, header->payloadNameLength))
        return NoWayBack;
    path[header->pathLength] = 0;
    name[header->payloadNameLength] = 0;
    if (std::memchr(path, 0, header->pathLength) || std::memchr(name, 0, header->payloadNameLength))
        return NoWayBack;
    // The checksum of all, with its own field zero.
    std::memset(bytes + WayBackChecksumAt, 0, 8);
    uint64_t crc = Crc64Update(Crc64Start, bytes, WayBackHeaderSize);
    for (uint64_t at = WayBackHeaderSize; at < size;) {
        const uint32_t want = size - at < chunkSize ? uint32_t(size - at) : chunkSize;
        if (!source.ReadAt(at, chunk, want)) return WayBackDamaged;
        crc = Crc64Update(crc, chunk, want);
        at += want;
    }
    return Crc64Finish(crc) == header->checksum ? WayBackWhole : WayBackDamaged;
}
