// A decoder written straight from the format's steps, one byte at a time, as the tests' oracle:
// the 16-bit flag word, the remaining count, and a stop at the first token that breaks a rule.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "payload/expand.h"

// Expands the size bytes at input into out, which has room for ExpandBufferSize bytes; returns how
// many it wrote, and sets *fault.
// The oracle itself goes uninstrumented under clang, where the fuzz targets call it for every
// input: it is the decoder under test that the sanitizers and the coverage watch.
#if defined(__clang__)
__attribute__((no_sanitize("address", "undefined", "coverage")))
#endif
inline size_t
ReferenceExpandInto(const uint8_t *input, size_t size, uint8_t *out, ExpandFault *fault) {
    *fault = ExpandClean;
    size_t written = 0;
    int64_t remaining = int64_t(size);
    size_t at = 0;
    uint32_t flagWord = 0;
    auto take = [&] {
        remaining--;
        return input[at++];
    };
    while (remaining > 0) {
        flagWord >>= 1;
        if (!(flagWord & 0x100)) flagWord = 0xFF00 | take();
        if (remaining == 0) break;
        if (flagWord & 1) {
            if (written == size_t(ExpandBufferSize)) {
                *fault = ExpandOverflow;
                break;
            }
            out[written++] = take();
            continue;
        }
        const uint8_t b = input[at];
        const int64_t tokenSize = b >= 0xC0   ? 2
                                  : b >= 0x80 ? ((b & 0x1F) ? 1 : 2)
                                  : b == 0x7F ? 5
                                              : 3;
        if (tokenSize > remaining) {
            *fault = ExpandCutToken;
            break;
        }
        take();
        uint32_t length, distance;
        if (b >= 0xC0) {
            length = ((b >> 2) & 15) + 4;
            distance = (b & 3) << 8 | take();
        } else if (b >= 0x80) {
            length = ((b >> 5) & 1) + 2;
            distance = (b & 0x1F) ? (b & 0x1F) : take();
        } else if (b == 0x7F) {
            length = take();
            length = (length | take() << 8) + 2;
            distance = take();
            distance |= take() << 8;
        } else {
            length = b + 4u;
            distance = take();
            distance |= take() << 8;
        }
        if (distance == 0 || distance > written) {
            *fault = ExpandBadDistance;
            break;
        }
        if (written + length > size_t(ExpandBufferSize)) {
            *fault = ExpandOverflow;
            break;
        }
        for (uint32_t i = 0; i < length; i++, written++) out[written] = out[written - distance];
    }
    return written;
}

struct ReferenceExpansion {
    std::vector<uint8_t> output;
    ExpandFault fault = ExpandClean;
};

inline ReferenceExpansion ReferenceExpand(const std::vector<uint8_t> &input) {
    static std::vector<uint8_t> room(ExpandBufferSize);
    ReferenceExpansion result;
    const size_t written =
        ReferenceExpandInto(input.data(), input.size(), room.data(), &result.fault);
    result.output.assign(room.begin(), room.begin() + ptrdiff_t(written));
    return result;
}
