// Arbitrary files through the readers of the launchers' files (Steam's libraryfolders.vdf, a
// Lutris game's yml, Heroic's JSON): none may read past the file, and every path they hand on is a
// string of text that fits a path, with no zero byte in it.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "launchers/launcher_files.h"

namespace {

class CheckPath final : public PathVisitor {
  public:
    void Visit(const char *path) override {
        const size_t length = strnlen(path, PATH_MAX);
        if (length == 0 || length == PATH_MAX) std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // An allocation of exactly the file's size, so that the sanitizer sees a read past it.
    const std::unique_ptr<char[]> text(new char[size]);
    if (size) std::memcpy(text.get(), data, size);
    CheckPath check;
    ReadSteamLibraries(text.get(), size, check);
    ReadLutrisPrefix(text.get(), size, check);
    ReadJsonStrings(text.get(), size, "winePrefix", check);
    return 0;
}
