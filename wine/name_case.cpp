#include "wine/name_case.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "wine/utf8.h"

namespace {

struct UpcasePair {
    uint16_t unit;
    uint16_t upper;
};

#include "upcase_table.inc"

// The upper case of a UTF-16 unit, as Windows upper-cases it in names.
uint16_t UpcaseUnit(uint16_t unit) {
    const UpcasePair *end = std::end(UpcaseTable);
    const UpcasePair *found =
        std::lower_bound(std::begin(UpcaseTable), end, unit,
                         [](const UpcasePair &pair, uint16_t u) { return pair.unit < u; });
    return found != end && found->unit == unit ? found->upper : unit;
}

} // namespace

bool SameFileName(const char *a, const char *b) {
    const char *p = a, *q = b;
    const char *aEnd = a + std::strlen(a), *bEnd = b + std::strlen(b);
    while (*p && *q) {
        const int32_t x = DecodeUtf8(p, aEnd), y = DecodeUtf8(q, bEnd);
        if (x < 0 || y < 0) return std::strcmp(a, b) == 0;
        // A code point past the 16 bits of one unit is a pair of surrogates, which no case maps.
        if (x > 0xFFFF || y > 0xFFFF ? x != y : UpcaseUnit(uint16_t(x)) != UpcaseUnit(uint16_t(y)))
            return false;
    }
    return *p == *q;
}
