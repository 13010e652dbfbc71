// Arbitrary files through the JSON reader of the launchers' files (Heroic's, Faugus Launcher's):
// every string it hands on must be one without a zero byte, read within the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "launchers/json_file.h"
#include "launchers/path_visitor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::unique_ptr<char[]> text(new char[size]);
    if (size) std::memcpy(text.get(), data, size);
    auto check = [](const char *path, const char *name) {
        static_cast<void>(std::strlen(path) + (name ? std::strlen(name) : 0));
    };
    VisitWith<decltype(check)> visitor(check);
    ReadJsonStrings(text.get(), size, "winePrefix", visitor);
    ReadJsonStrings(text.get(), size, "prefix", visitor, "title");
    return 0;
}
