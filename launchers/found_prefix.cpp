#include "launchers/found_prefix.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

FoundPrefixes::~FoundPrefixes() {
    std::free(found_);
}

bool FoundPrefixes::Add(const FoundPrefix &prefix) {
    for (size_t i = 0; i < count_; i++)
        if (std::strcmp(found_[i].path, prefix.path) == 0) return true;
    if (count_ == room_) {
        const size_t room = room_ ? room_ * 2 : 8;
        void *grown = std::realloc(found_, room * sizeof *found_);
        if (!grown) return false;
        found_ = static_cast<FoundPrefix *>(grown);
        room_ = room;
    }
    std::memcpy(&found_[count_++], &prefix, sizeof prefix);
    return true;
}

void FoundPrefixes::KeepCopiesToPatch() {
    auto drop = [&](size_t i) {
        std::memmove(&found_[i], &found_[i + 1], (count_ - i - 1) * sizeof *found_);
        count_--;
    };
    // Of one Steam app's prefixes in several libraries of one Steam, the one that Steam uses:
    // the library that holds the app, else the one used last.
    for (size_t i = 0; i < count_; i++) {
        if (found_[i].steam < 0) continue;
        for (size_t j = i + 1; j < count_;) {
            const FoundPrefix &a = found_[i], &b = found_[j];
            if (b.steam != a.steam || std::strcmp(b.app, a.app) != 0) {
                j++;
                continue;
            }
            const bool keepB =
                b.appInLibrary != a.appInLibrary ? b.appInLibrary : b.lastUsed > a.lastUsed;
            if (keepB) std::memcpy(&found_[i], &found_[j], sizeof *found_);
            drop(j);
        }
    }
    // A prefix whose game folder is gone is no copy to patch, where there is one whose is not.
    bool anyThere = false;
    for (size_t i = 0; i < count_; i++) anyThere = anyThere || found_[i].executableThere;
    for (size_t i = 0; anyThere && i < count_;) {
        if (found_[i].executableThere)
            i++;
        else
            drop(i);
    }
    // In order of path, so that the numbers of a list stay the same from one run to the next.
    std::qsort(found_, count_, sizeof *found_, [](const void *a, const void *b) {
        return std::strcmp(static_cast<const FoundPrefix *>(a)->path,
                           static_cast<const FoundPrefix *>(b)->path);
    });
}
