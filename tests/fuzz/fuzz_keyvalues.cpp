// Arbitrary files through the reader of Steam's KeyValues: it must never read past the file, and
// every value it hands on is a string that fits a path, its keys no deeper than its blocks go.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "launchers/keyvalues.h"

namespace {

class Check final : public KeyValuesVisitor {
  public:
    void Value(const char *const *keys, size_t count, const char *value) override {
        if (count == 0 || strnlen(value, PATH_MAX) == PATH_MAX) std::abort();
        for (size_t i = 0; i < count; i++)
            if (keys[i] && strnlen(keys[i], 256) == 256) std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // An allocation of exactly the file's size, so that the sanitizer sees a read past it.
    const std::unique_ptr<char[]> text(new char[size]);
    if (size) std::memcpy(text.get(), data, size);
    Check check;
    ReadKeyValues(text.get(), size, check);
    return 0;
}
