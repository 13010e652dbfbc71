// A way back is made whole under a name of its own (making-way-back-HASH), flushed, and only then
// named way-back-HASH, HASH being of the absolute path of its file: a way back that is there is
// whole, unless something damaged it since, which its checksum tells. It is removed once the write
// is flushed: one that is there at the start of a run was left by a run that ended half-way.
#include "replace/way_back.h"

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "payload/crc64.h"
#include "payload/expand.h"
#include "platform/platform.h"
#include "replace/bytes_at.h"
#include "replace/stored_payload.h"
#include "replace/way_back_format.h"

namespace {

constexpr char NameStart[] = "way-back-";
constexpr char MakingStart[] = "making-way-back-";
constexpr char SetAsideStart[] = "set-aside-";

// The way back that this run keeps, held open, and its name.
int32_t Kept = -1;
char KeptName[40];

// Whatever is copied or compared, a chunk at a time.
uint8_t Chunk[65536];
uint8_t OldChunk[65536];

// The blocks that a torn write leaves each old or new: a page, as the system writes them.
constexpr uint32_t BlockSize = 4096;
static_assert(sizeof Chunk % BlockSize == 0, "whole blocks in a chunk");

// FNV-1a, 64 bits.
uint64_t HashOf(const char *text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char *p = text; *p; p++) hash = (hash ^ uint8_t(*p)) * 0x100000001b3ull;
    return hash;
}

// A file of the platform, as the way back's reader reads it.
struct FileSource {
    int32_t file;
    bool Length(uint64_t *length) const { return PlatformFileLength(file, length); }
    bool ReadAt(uint64_t offset, void *data, uint32_t size) const {
        return ::ReadAt(file, offset, data, size);
    }
};

// Copies length bytes from offset from of one file to offset to of another, and returns their
// checksum in *checksum.
bool Copy(int32_t source, uint64_t from, int32_t target, uint64_t to, uint64_t length,
          uint64_t *checksum, FileFailure *failure) {
    uint64_t crc = Crc64Start;
    while (length > 0) {
        const uint32_t want = length < sizeof Chunk ? uint32_t(length) : uint32_t(sizeof Chunk);
        if (!ReadAt(source, from, Chunk, want)) {
            *failure = FailedBroken;
            return false;
        }
        crc = Crc64Update(crc, Chunk, want);
        if (!WriteAt(target, to, Chunk, want, failure)) return false;
        from += want, to += want, length -= want;
    }
    *checksum = Crc64Finish(crc);
    return true;
}

// The checksum of the whole of the way back open as file, its own field taken as zero.
bool ChecksumOfAll(int32_t file, uint64_t *checksum) {
    uint64_t size = 0;
    if (!PlatformFileLength(file, &size) || size < WayBackHeaderSize) return false;
    uint64_t crc = Crc64Start;
    for (uint64_t at = 0; at < size;) {
        const uint32_t want = size - at < sizeof Chunk ? uint32_t(size - at) : sizeof Chunk;
        if (!ReadAt(file, at, Chunk, want)) return false;
        if (at == 0) std::memset(Chunk + WayBackChecksumAt, 0, 8);
        crc = Crc64Update(crc, Chunk, want);
        at += want;
    }
    *checksum = Crc64Finish(crc);
    return true;
}

// What the file that a way back names holds now.
enum WrittenSoFar {
    WholeOld, // the old bytes, every one: the write never began
    WholeNew, // the new bytes, every one: the write was done
    Torn,     // each block old or new, or zeros past the old length where room was made for
              // the new bytes, its length between the two: a write in place that ended half-way
    Another,  // anything else: no way back may be written over it
};

bool AllZero(const uint8_t *bytes, uint32_t size) {
    for (uint32_t i = 0; i < size; i++)
        if (bytes[i]) return false;
    return true;
}

// Compares the file with the old bytes (from the way back where it is whole, else only by their
// checksum) and with the new ones (where the run has them), block for block.
WrittenSoFar WrittenSoFarOf(int32_t file, int32_t wayBack, const WayBackHeader &header, bool whole,
                            const uint8_t *newBytes) {
    uint64_t length = 0;
    if (!PlatformFileLength(file, &length)) return Another;
    const uint64_t oldLength = header.oldLength, newLength = header.newLength;
    // Room made for the new bytes may have lengthened it part of the way, where the disk filled.
    const uint64_t larger = oldLength > newLength ? oldLength : newLength;
    const uint64_t smaller = oldLength < newLength ? oldLength : newLength;
    if (length < smaller || length > larger) return Another;
    bool allOld = length == oldLength, allNew = newBytes && length == newLength, torn = true;
    uint64_t oldCrc = Crc64Start;
    for (uint64_t at = 0; at < length && (allOld || allNew || torn);) {
        const uint32_t want = length - at < sizeof Chunk ? uint32_t(length - at) : sizeof Chunk;
        if (!ReadAt(file, at, Chunk, want)) return Another;
        // The old bytes of this chunk, as far as there are any.
        const uint32_t oldHere = at >= oldLength         ? 0
                                 : oldLength - at < want ? uint32_t(oldLength - at)
                                                         : want;
        if (whole && oldHere && !ReadAt(wayBack, header.BytesAt() + at, OldChunk, oldHere))
            return Another;
        oldCrc = Crc64Update(oldCrc, Chunk, oldHere);
        for (uint32_t block = 0; block < want; block += BlockSize) {
            const uint32_t size = want - block < BlockSize ? want - block : BlockSize;
            const uint8_t *bytes = Chunk + block;
            const uint64_t offset = at + block;
            const bool inOld = offset + size <= oldLength;
            const bool inNew = offset + size <= newLength;
            const bool isOld = whole && inOld && std::memcmp(bytes, OldChunk + block, size) == 0;
            const bool isNew =
                newBytes && inNew && std::memcmp(bytes, newBytes + offset, size) == 0;
            allOld = allOld && (whole ? isOld : inOld);
            allNew = allNew && isNew;
            // A block that ends past the old bytes holds the old ones to their end, then zeros.
            const uint32_t oldPart = offset >= oldLength ? 0 : uint32_t(oldLength - offset);
            const bool reserved = !inOld && whole &&
                                  std::memcmp(bytes, OldChunk + block, oldPart) == 0 &&
                                  AllZero(bytes + oldPart, size - oldPart);
            torn = torn && (isOld || isNew || reserved);
        }
        at += want;
    }
    // Without whole old bytes to compare with, only their checksum tells them.
    if (!whole) allOld = allOld && Crc64Finish(oldCrc) == header.oldChecksum;
    if (allNew) return WholeNew;
    if (allOld) return WholeOld;
    return whole && torn ? Torn : Another;
}

// Keeps a way back that may not be used under a name that no run takes for a way back, and lets
// it go; where no such name can be given, it stays as it is.
// A way back half-made by a copy that ended before it named it, which no other copy holds, removed:
// its file was not changed.
void RemoveHalfMade(const char *name) {
    const int32_t making = PlatformOpenStateFile(name);
    if (making >= 0) PlatformRemoveStateFile(making, name);
}

void SetAside(int32_t wayBack, const char *name) {
    char aside[80];
    for (int i = 1; i < 100; i++) {
        std::snprintf(aside, sizeof aside, "%s%s-%d", SetAsideStart, name, i);
        if (PlatformNameStateFile(wayBack, name, aside)) break;
    }
    PlatformCloseFile(wayBack);
}

// Writes the old bytes of the way back open as wayBack into their file, torn, with their length
// and times, durably.
bool WriteBack(int32_t file, int32_t wayBack, const WayBackHeader &header) {
    FileFailure failure = FailedBroken;
    uint64_t checksum = 0;
    return Copy(wayBack, header.BytesAt(), file, 0, header.oldLength, &checksum, &failure) &&
           checksum == header.oldChecksum && PlatformSetLength(file, header.oldLength) &&
           PlatformSetTimes(file, &header.times) && PlatformFlushFile(file);
}

// Does with the way back open as wayBack, and held, what its file as it stands calls for, and lets
// the way back go; where tell, tells the player of a file put back or torn for good. False where a
// torn file could not be written back: the way back then stays for the next run.
bool PutBackFrom(int32_t wayBack, const char *name, bool tell) {
    WayBackHeader header;
    char path[WayBackPathRoom], payloadName[WayBackNameRoom];
    const WayBackReading reading =
        ReadWayBack(FileSource{wayBack}, &header, path, payloadName, Chunk, sizeof Chunk);
    // Nothing in it says which file it was made for.
    if (reading == NoWayBack) {
        SetAside(wayBack, name);
        return true;
    }
    bool missing = false;
    const int32_t file = PlatformOpenAbsolute(path, &missing);
    // A file that is there but cannot be opened now is looked at again by the next run.
    if (file < 0 && !missing) {
        PlatformCloseFile(wayBack);
        return false;
    }
    FileIdentity identity;
    // Gone since, or another file at its path (the game installed again): not the file that the
    // way back was made for.
    if (file < 0 || !PlatformFileIdentity(file, &identity) ||
        identity.volume != header.identity.volume || identity.file != header.identity.file) {
        if (file >= 0) PlatformCloseFile(file);
        SetAside(wayBack, name);
        return true;
    }
    // The new bytes, where this program writes the same ones.
    const int32_t expanded = ExpandStoredPayload(payloadName);
    const bool same = expanded >= 0 && uint64_t(expanded) == header.newLength &&
                      Crc64(ExpandBuffer, uint32_t(expanded)) == header.newChecksum;
    const bool whole = reading == WayBackWhole;
    const WrittenSoFar written =
        WrittenSoFarOf(file, wayBack, header, whole, same ? ExpandBuffer : nullptr);
    bool done = true;
    switch (written) {
    case WholeOld:
    case WholeNew:
        PlatformRemoveStateFile(wayBack, name);
        break;
    case Torn:
        done = WriteBack(file, wayBack, header);
        if (done) {
            PlatformRemoveStateFile(wayBack, name);
            if (tell) PlatformTellWayBack(FilePutBack, path);
        } else {
            PlatformCloseFile(wayBack);
        }
        break;
    case Another:
        SetAside(wayBack, name);
        if (tell) PlatformTellWayBack(FileTornForGood, path);
        break;
    }
    PlatformCloseFile(file);
    return done;
}

} // namespace

bool KeepWayBack(int32_t file, const char *path, const char *payloadName, const uint8_t *newBytes,
                 uint32_t newLength, FileFailure *failure) {
    *failure = FailedRefused;
    WayBackHeader header = {};
    char absolute[WayBackPathRoom];
    const size_t nameLength = std::strlen(payloadName);
    StateFault fault = StateNotThePlayers;
    char folder[WayBackPathRoom];
    if (!PlatformStateIsSafe(&fault, folder, sizeof folder)) {
        // A folder in memory says nothing of its own: the file cannot be written, as ever.
        if (fault == StateNotThePlayers && folder[0])
            PlatformTellWayBack(StateFolderRefused, folder);
        return false;
    }
    if (nameLength >= WayBackNameRoom || !PlatformAbsolutePath(path, absolute, sizeof absolute) ||
        !PlatformFileIdentity(file, &header.identity) || !PlatformGetTimes(file, &header.times) ||
        !PlatformFileLength(file, &header.oldLength))
        return false;
    header.pathLength = uint32_t(std::strlen(absolute));
    header.payloadNameLength = uint32_t(nameLength);
    header.newLength = newLength;
    header.newChecksum = Crc64(newBytes, newLength);
    const uint64_t hash = HashOf(absolute);
    char making[40];
    std::snprintf(KeptName, sizeof KeptName, "%s%016" PRIx64, NameStart, hash);
    std::snprintf(making, sizeof making, "%s%016" PRIx64, MakingStart, hash);
    // One left by a copy that ended goes first; one that another copy holds keeps the name.
    RemoveHalfMade(making);
    const int32_t wayBack = PlatformCreateStateFile(making, failure);
    if (wayBack < 0) return false;
    // The path, the name and the old bytes, then the header with their checksums, and last the
    // checksum of all of it, read back from the way back as it stands.
    *failure = FailedBroken;
    uint8_t bytes[WayBackHeaderSize];
    bool kept =
        WriteAt(wayBack, WayBackHeaderSize, absolute, header.pathLength, failure) &&
        WriteAt(wayBack, WayBackHeaderSize + header.pathLength, payloadName,
                header.payloadNameLength, failure) &&
        Copy(file, 0, wayBack, header.BytesAt(), header.oldLength, &header.oldChecksum, failure);
    if (kept) {
        EncodeWayBackHeader(header, bytes);
        kept = WriteAt(wayBack, 0, bytes, sizeof bytes, failure) &&
               ChecksumOfAll(wayBack, &header.checksum);
    }
    if (kept) {
        EncodeWayBackHeader(header, bytes);
        kept = WriteAt(wayBack, 0, bytes, sizeof bytes, failure) && PlatformFlushFile(wayBack);
    }
    // Named only once whole and durable, where no other way back of the file is.
    if (kept && !PlatformNameStateFile(wayBack, making, KeptName)) {
        *failure = FailedForNow;
        kept = false;
    }
    if (!kept) {
        PlatformRemoveStateFile(wayBack, making);
        return false;
    }
    Kept = wayBack;
    return true;
}

bool PutBack() {
    if (Kept < 0) return false;
    const int32_t wayBack = Kept;
    Kept = -1;
    return PutBackFrom(wayBack, KeptName, false);
}

void DropWayBack() {
    if (Kept < 0) return;
    PlatformRemoveStateFile(Kept, KeptName);
    Kept = -1;
}

void PutBackInterrupted() {
    PlatformForEachStateFile(
        MakingStart, [](const char *name, void *) { RemoveHalfMade(name); }, nullptr);
    // Held by another copy of the program, which is writing its file now, one is passed over.
    PlatformForEachStateFile(
        NameStart,
        [](const char *name, void *) {
            const int32_t wayBack = PlatformOpenStateFile(name);
            if (wayBack >= 0) PutBackFrom(wayBack, name, true);
        },
        nullptr);
}
