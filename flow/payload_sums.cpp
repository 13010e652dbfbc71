#include <cstdint>

#include "flow/update.h"
#include "payload/record.h"
#include "replace/stored_payload.h"

bool PayloadsSound() {
    PayloadRecord record;
    int32_t expanded = 0;
    if (LoadStoredPayload(ExecutablePayloadName, &record, &expanded) == PayloadDamaged)
        return false;
    for (const char *baseName : VoiceFileTable)
        if (LoadStoredPayload(VoicePayloadName(baseName), &record, &expanded) == PayloadDamaged)
            return false;
    return true;
}
