// Arbitrary records through the decoder and back through the packer: whatever the checked decoder
// accepts (of a size that keeps each run short), the packer must pack again, its own check
// expanding what it wrote and finding the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "payload/expand.h"
#include "payload/record.h"
#include "tools/pack/pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PayloadRecord record;
    if (size > UINT32_MAX || !ReadPayloadRecord(data, uint32_t(size), &record)) return 0;
    ExpandFault fault;
    const int32_t written = ExpandPayload(ExpandBuffer, record.compressedBytes,
                                          int32_t(record.compressedLength), &fault);
    if (fault != ExpandClean || written > 1 << 14) return 0;
    const std::vector<uint8_t> expanded(ExpandBuffer, ExpandBuffer + written);
    std::vector<uint8_t> packed;
    std::string error;
    if (!PackPayload(expanded, record.timeStamp, &packed, &error)) std::abort();
    return 0;
}
