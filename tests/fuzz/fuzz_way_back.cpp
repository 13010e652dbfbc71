// Arbitrary files through the way back's reader: it must never read past the file or write past
// the path's and the name's rooms; a path and a name that it hands on end within them; a way back
// that it finds whole has the header that the program writes; and one byte changed in a whole one
// makes it not whole, so that a damaged way back is never written over a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "replace/way_back_format.h"

namespace {

struct Memory {
    const uint8_t *data;
    size_t size;
    bool Length(uint64_t *length) const {
        *length = size;
        return true;
    }
    bool ReadAt(uint64_t offset, void *out, uint32_t count) const {
        if (offset > size || count > size - offset) return false;
        std::memcpy(out, data + offset, count);
        return true;
    }
};

WayBackReading Read(const uint8_t *data, size_t size, WayBackHeader *header) {
    char path[WayBackPathRoom], name[WayBackNameRoom];
    uint8_t chunk[37];
    const WayBackReading reading =
        ReadWayBack(Memory{data, size}, header, path, name, chunk, sizeof chunk);
    if (reading != NoWayBack && (strnlen(path, sizeof path) != header->pathLength ||
                                 strnlen(name, sizeof name) != header->payloadNameLength))
        std::abort();
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    WayBackHeader header;
    if (Read(data, size, &header) != WayBackWhole) return 0;
    uint8_t encoded[WayBackHeaderSize];
    EncodeWayBackHeader(header, encoded);
    if (std::memcmp(encoded, data, WayBackHeaderSize) != 0) std::abort();
    std::vector<uint8_t> changed(data, data + size);
    const size_t at = (size_t(header.checksum) ^ size) % size;
    changed[at] ^= uint8_t(1 + data[size - 1] % 255);
    if (Read(changed.data(), size, &header) == WayBackWhole) std::abort();
    return 0;
}
