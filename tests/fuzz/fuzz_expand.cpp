// Arbitrary streams through the checked decoder, as fast as it goes: it must never read past the
// stream or write past ExpandBuffer (the sanitizers watch), and it must agree, byte for byte and
// fault for fault, with the byte-at-a-time decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "payload/expand.h"
#include "tests/support/reference_expand.h"

namespace {

uint8_t Expected[ExpandBufferSize];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > INT32_MAX) return 0;
    ExpandFault fault, expectedFault;
    const int32_t written = ExpandPayload(ExpandBuffer, data, int32_t(size), &fault);
    const size_t expected = ReferenceExpandInto(data, size, Expected, &expectedFault);
    if (fault != expectedFault || size_t(written) != expected ||
        std::memcmp(ExpandBuffer, Expected, expected) != 0)
        std::abort();
    return 0;
}
