#include "payload/extract.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "payload/expand.h"
#include "payload/record.h"
#include "platform/platform.h"
#include "shared/characters.h"
#include "texts/messages.h"

namespace {

// The times given to every file written, both set to the record's stamp before each use.
FileTimes StampTimes;

// Finds the record and expands it into ExpandBuffer. A record whose compressedLength runs past its
// stored bytes, or whose stream breaks the format, cannot be loaded: writing half a decoded
// executable over the game would be worse than writing nothing.
bool LoadPayload(const char *payloadName, PayloadRecord *record, int32_t *expanded) {
    uint32_t storedSize = 0;
    const uint8_t *stored = PlatformFindPayload(payloadName, &storedSize);
    if (!stored || !ReadPayloadRecord(stored, storedSize, record)) return false;
    ExpandFault fault;
    *expanded = ExpandPayload(ExpandBuffer, record->compressedBytes,
                              int32_t(record->compressedLength), &fault);
    return fault == ExpandClean;
}

// The new file is written beside the installed one under the installed file's name with its
// last character turned into a tilde ("olvan.ex~", "12QAAS03.pc~"): a name that no file of the
// game has, and no longer than the installed file's, so that it fits wherever that one does.
char NewPath[260];

bool ComposeNewPath(const char *targetPath) {
    const char *last = LastCharacter(targetPath, PlatformIsLeadByte);
    if (!last || std::strlen(targetPath) >= sizeof NewPath || *last == '\\' || *last == '/')
        return false;
    const size_t at = size_t(last - targetPath);
    std::memcpy(NewPath, targetPath, at);
    NewPath[at] = '~';
    NewPath[at + 1] = 0;
    return true;
}

// The plain way: the installed file truncated and written over in place, then stamped. Taken
// where the new file cannot be made or moved over it, so that the program never does less than
// writing in place would have done.
ExtractStatus WriteInPlace(const char *targetPath, const char *payloadName, int32_t expanded) {
    const int32_t file = PlatformOpenInPlace(targetPath);
    if (file < 0) {
        PlatformTell(CannotOpenText, payloadName);
        return ExtractOpenFailed;
    }
    if (PlatformWrite(file, ExpandBuffer, uint32_t(expanded)) != expanded) {
        PlatformTell(TooLargeText, payloadName);
        PlatformCloseFile(file);
        return ExtractShortWrite;
    }
    if (!PlatformFinishFile(file, &StampTimes, nullptr)) {
        PlatformTell(TooLargeText, payloadName);
        return ExtractShortWrite;
    }
    return ExtractOk;
}

} // namespace

int32_t ExpandStoredPayload(const char *payloadName) {
    PayloadRecord record;
    int32_t expanded = 0;
    return LoadPayload(payloadName, &record, &expanded) ? expanded : -1;
}

ExtractStatus ExtractPayload(const char *targetPath, const char *payloadName) {
    PayloadRecord record;
    int32_t expanded = 0;
    if (!LoadPayload(payloadName, &record, &expanded)) {
        PlatformTell(NoResourceText, payloadName);
        return ExtractNoPayload;
    }
    StampTimes.accessTime = record.timeStamp;
    StampTimes.modificationTime = record.timeStamp;

    // Where Windows would refuse to write the installed file, nothing is written at all.
    if (!PlatformMayReplace(targetPath)) {
        PlatformTell(CannotOpenText, payloadName);
        return ExtractOpenFailed;
    }
    // The installed file stays as it is until the new one stands whole beside it: a full disk, a
    // failed write or a power cut never leaves the game without its file.
    CreateFailure failure = CreateRefused;
    const int32_t file = ComposeNewPath(targetPath) ? PlatformCreateNewFile(NewPath, &failure) : -1;
    if (file < 0) {
        if (failure != CreateNoRoom) return WriteInPlace(targetPath, payloadName, expanded);
        PlatformTell(TooLargeText, payloadName);
        return ExtractShortWrite;
    }
    if (PlatformWrite(file, ExpandBuffer, uint32_t(expanded)) != expanded) {
        // The box comes while the file is still open.
        PlatformTell(TooLargeText, payloadName);
        PlatformCloseFile(file);
        PlatformRemoveFile(NewPath);
        return ExtractShortWrite;
    }
    // The stamp, and the installed file's permissions, owner and creation time, go on the new
    // file before the one flush that makes it durable.
    if (!PlatformFinishFile(file, &StampTimes, targetPath)) {
        // What was written may not all be on the disk: a full disk can tell so only now.
        PlatformTell(TooLargeText, payloadName);
        PlatformRemoveFile(NewPath);
        return ExtractShortWrite;
    }
    if (!PlatformReplaceFile(NewPath, targetPath)) {
        PlatformRemoveFile(NewPath);
        return WriteInPlace(targetPath, payloadName, expanded);
    }
    return ExtractOk;
}
