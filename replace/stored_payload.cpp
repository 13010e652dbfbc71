#include "replace/stored_payload.h"

#include <cstdint>

#include "payload/expand.h"
#include "payload/record.h"
#include "platform/platform.h"

bool LoadStoredPayload(const char *payloadName, PayloadRecord *record, int32_t *expanded) {
    uint32_t storedSize = 0;
    const uint8_t *stored = PlatformFindPayload(payloadName, &storedSize);
    if (!stored || !ReadPayloadRecord(stored, storedSize, record)) return false;
    ExpandFault fault;
    *expanded = ExpandPayload(ExpandBuffer, record->compressedBytes,
                              int32_t(record->compressedLength), &fault);
    return fault == ExpandClean;
}

int32_t ExpandStoredPayload(const char *payloadName) {
    PayloadRecord record;
    int32_t expanded = 0;
    return LoadStoredPayload(payloadName, &record, &expanded) ? expanded : -1;
}
