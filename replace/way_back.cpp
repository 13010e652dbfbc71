// A way back is written whole and made durable before the first byte of its file changes, and
// removed once the write is flushed: one that is there at the start of a run was left by a run
// that ended half-way. Each is a state file named way-back-HASH, HASH being of the absolute path of
// its file (replace/way_back_format.h).
#include "replace/way_back.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "replace/way_back_format.h"

namespace {

constexpr char NameStart[] = "way-back-";

// The way back that this run keeps, held open, and its name.
int32_t Kept = -1;
char KeptName[40];

// Whatever is copied, a chunk at a time.
uint8_t Chunk[65536];

// The longest absolute path that a way back holds.
constexpr uint32_t PathRoom = 4096;
char KeptPath[PathRoom];

// FNV-1a, 64 bits.
uint64_t HashOf(const char *text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char *p = text; *p; p++) hash = (hash ^ uint8_t(*p)) * 0x100000001b3ull;
    return hash;
}

// Copies length bytes from offset from of one file to offset to of another.
bool Copy(int32_t source, uint64_t from, int32_t target, uint64_t to, uint64_t length,
          FileFailure *failure) {
    while (length > 0) {
        const uint32_t want = length < sizeof Chunk ? uint32_t(length) : uint32_t(sizeof Chunk);
        if (!PlatformReadAt(source, from, Chunk, want)) {
            *failure = FailedBroken;
            return false;
        }
        if (!PlatformWriteAt(target, to, Chunk, want, failure)) return false;
        from += want, to += want, length -= want;
    }
    return true;
}

// Writes the way back open as wayBack into its file, durably; then removes the way back. False
// where either cannot be done: the way back then stays. Closes wayBack.
bool PutBackFrom(int32_t wayBack, const char *name) {
    uint8_t bytes[WayBackHeaderSize];
    WayBackHeader header;
    uint64_t size = 0;
    char path[PathRoom];
    const bool whole = PlatformFileLength(wayBack, &size) &&
                       PlatformReadAt(wayBack, 0, bytes, sizeof bytes) &&
                       DecodeWayBackHeader(bytes, &header) && header.pathLength < sizeof path &&
                       size == WayBackHeaderSize + header.pathLength + header.length &&
                       PlatformReadAt(wayBack, WayBackHeaderSize, path, header.pathLength);
    // Never whole, so never used: the file was not changed.
    if (!whole) return PlatformRemoveStateFile(wayBack, name);
    path[header.pathLength] = 0;
    bool missing = false;
    const int32_t file = PlatformOpenAbsolute(path, &missing);
    if (file < 0) {
        // The file is gone since.
        if (missing) return PlatformRemoveStateFile(wayBack, name);
        PlatformCloseFile(wayBack);
        return false;
    }
    FileFailure failure = FailedBroken;
    const bool putBack =
        Copy(wayBack, WayBackHeaderSize + header.pathLength, file, 0, header.length, &failure) &&
        PlatformSetLength(file, uint32_t(header.length)) && PlatformSetTimes(file, &header.times) &&
        PlatformFlushFile(file);
    PlatformCloseFile(file);
    if (!putBack) {
        PlatformCloseFile(wayBack);
        return false;
    }
    return PlatformRemoveStateFile(wayBack, name);
}

} // namespace

bool KeepWayBack(int32_t file, const char *path, FileFailure *failure) {
    *failure = FailedRefused;
    WayBackHeader header = {};
    uint64_t length = 0;
    if (!PlatformAbsolutePath(path, KeptPath, sizeof KeptPath) ||
        !PlatformGetTimes(file, &header.times) || !PlatformFileLength(file, &length))
        return false;
    std::snprintf(KeptName, sizeof KeptName, "%s%016" PRIx64, NameStart, HashOf(KeptPath));
    Kept = PlatformOpenStateFile(KeptName, true, failure);
    if (Kept < 0) return false;
    header.pathLength = 0;
    while (KeptPath[header.pathLength]) header.pathLength++;
    header.length = length;
    uint8_t bytes[WayBackHeaderSize];
    EncodeWayBackHeader(header, bytes);
    *failure = FailedBroken;
    const bool kept =
        PlatformSetLength(Kept, 0) && PlatformWriteAt(Kept, 0, bytes, sizeof bytes, failure) &&
        PlatformWriteAt(Kept, WayBackHeaderSize, KeptPath, header.pathLength, failure) &&
        Copy(file, 0, Kept, WayBackHeaderSize + header.pathLength, length, failure) &&
        PlatformFlushFile(Kept);
    if (!kept) {
        PlatformRemoveStateFile(Kept, KeptName);
        Kept = -1;
        return false;
    }
    return true;
}

bool PutBack() {
    if (Kept < 0) return false;
    const int32_t wayBack = Kept;
    Kept = -1;
    return PutBackFrom(wayBack, KeptName);
}

void DropWayBack() {
    if (Kept < 0) return;
    PlatformRemoveStateFile(Kept, KeptName);
    Kept = -1;
}

void PutBackInterrupted() {
    PlatformForEachStateFile(
        NameStart,
        [](const char *name, void *) {
            FileFailure failure;
            // Held by another copy of the program, which is writing its file now.
            const int32_t wayBack = PlatformOpenStateFile(name, false, &failure);
            if (wayBack >= 0) PutBackFrom(wayBack, name);
        },
        nullptr);
}
