// Arbitrary registry files through the user.reg reader: it must never read past the file or write
// past the 260 bytes of the value's buffer, and what it delivers must fit that buffer; read as a
// path, a string that it delivers in UTF-8 is UTF-8.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "shared/characters.h"
#include "wine/user_reg.h"
#include "wine/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *text = reinterpret_cast<const char *>(data);
    for (uint32_t room : {260u, 3u, 0u}) {
        const std::unique_ptr<uint8_t[]> buffer(new uint8_t[room + 1]);
        uint32_t type = 1, got = room;
        const int32_t result = QueryRegistryValue(text, size, "Software\\Brenmo\\Olvan", "DataDir",
                                                  &type, buffer.get(), &got);
        if (result == RegistryOk && got > room) std::abort();
        if (result != RegistryOk && result != RegistryNotFound && result != RegistryMoreData)
            std::abort();
        TextEncoding encoding = InCp932;
        got = room;
        if (QueryRegistryValue(text, size, "Software\\Brenmo\\Olvan", "DataDir", &type,
                               buffer.get(), &got, &encoding) == RegistryOk &&
            (got > room ||
             (encoding == InUtf8 && !IsUtf8(reinterpret_cast<const char *>(buffer.get()), got))))
            std::abort();
    }
    return 0;
}
