#include "payload/extract.h"

#include "payload/expand.h"
#include "payload/record.h"
#include "platform/platform.h"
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

} // namespace

ExtractStatus ExtractPayload(const char *targetPath, const char *payloadName) {
    PayloadRecord record;
    int32_t expanded = 0;
    if (!LoadPayload(payloadName, &record, &expanded)) {
        PlatformTell(NoResourceText, payloadName);
        return ExtractNoPayload;
    }

    const int32_t file = PlatformOpenForWriting(targetPath);
    if (file < 0) {
        PlatformTell(CannotOpenText, payloadName);
        return ExtractOpenFailed;
    }
    if (PlatformWrite(file, ExpandBuffer, uint32_t(expanded)) != expanded) {
        // The box comes while the file is still open; the part written stays as it is.
        PlatformTell(TooLargeText, payloadName);
        PlatformClose(file);
        return ExtractShortWrite;
    }
    PlatformClose(file);

    StampTimes.accessTime = record.timeStamp;
    StampTimes.modificationTime = record.timeStamp;
    PlatformSetFileTimes(targetPath, &StampTimes);
    return ExtractOk;
}
