#include "replace/bytes_at.h"

#include <cstdint>

#include "platform/platform.h"

bool ReadAt(int32_t file, uint64_t offset, void *data, uint32_t size) {
    for (uint8_t *p = static_cast<uint8_t *>(data); size > 0;) {
        const int32_t n = PlatformReadPart(file, offset, p, size);
        if (n <= 0) return false;
        p += n, size -= uint32_t(n), offset += uint64_t(n);
    }
    return true;
}

bool WriteAt(int32_t file, uint64_t offset, const void *data, uint32_t size, FileFailure *failure) {
    for (const uint8_t *p = static_cast<const uint8_t *>(data); size > 0;) {
        const int32_t n = PlatformWritePart(file, offset, p, size, failure);
        if (n <= 0) return false;
        p += n, size -= uint32_t(n), offset += uint64_t(n);
    }
    return true;
}
