#include "wine/name_case.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

struct UpcasePair {
    uint16_t unit;
    uint16_t upper;
};

#include "upcase_table.inc"

// The next code point of a UTF-8 name, or -1 where the bytes are no UTF-8.
int32_t NextPoint(const char *&at) {
    const uint8_t first = uint8_t(*at++);
    if (first < 0x80) return first;
    int follow;
    int32_t point;
    if (first >= 0xC2 && first <= 0xDF) {
        follow = 1, point = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        follow = 2, point = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        follow = 3, point = first & 0x07;
    } else {
        return -1;
    }
    for (int i = 0; i < follow; i++) {
        const uint8_t next = uint8_t(*at);
        if ((next & 0xC0) != 0x80) return -1;
        at++;
        point = point << 6 | (next & 0x3F);
    }
    const int32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (point < least[follow] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return -1;
    return point;
}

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
    while (*p && *q) {
        const int32_t x = NextPoint(p), y = NextPoint(q);
        if (x < 0 || y < 0) return std::strcmp(a, b) == 0;
        // A code point past the 16 bits of one unit is a pair of surrogates, which no case maps.
        if (x > 0xFFFF || y > 0xFFFF ? x != y : UpcaseUnit(uint16_t(x)) != UpcaseUnit(uint16_t(y)))
            return false;
    }
    return *p == *q;
}
