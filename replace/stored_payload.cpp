#include "replace/stored_payload.h"

#include <cstdint>

#include "payload/expand.h"
#include "payload/record.h"
#include "payload/sum.h"
#include "platform/platform.h"

PayloadCheck LoadStoredPayload(const char *payloadName, PayloadRecord *record, int32_t *expanded) {
    uint32_t storedSize = 0;
    const uint8_t *stored = PlatformFindPayload(payloadName, &storedSize);
    if (!stored) return PayloadMissing;
    char sumName[64];
    uint32_t sumSize = 0;
    const uint8_t *storedSum = PayloadSumName(payloadName, sumName, sizeof sumName)
                                   ? PlatformFindPayload(sumName, &sumSize)
                                   : nullptr;
    PayloadSum sum;
    if (!storedSum || !ReadPayloadSum(storedSum, sumSize, &sum) ||
        !ReadPayloadRecord(stored, storedSize, record))
        return PayloadDamaged;
    ExpandFault fault;
    *expanded = ExpandPayload(ExpandBuffer, record->compressedBytes,
                              int32_t(record->compressedLength), &fault);
    const bool sound = fault == ExpandClean &&
                       SameSum(SumOf(ExpandBuffer, uint32_t(*expanded), record->timeStamp), sum);
    return sound ? PayloadSound : PayloadDamaged;
}

int32_t ExpandStoredPayload(const char *payloadName) {
    PayloadRecord record;
    int32_t expanded = 0;
    return LoadStoredPayload(payloadName, &record, &expanded) == PayloadSound ? expanded : -1;
}
