#include "wine/cp932.h"

#include <algorithm>
#include <iterator>

#include "shared/characters.h"
#include "wine/utf8.h"

namespace {

#include "cp932_table.inc"

constexpr uint16_t NoChar = 0xFFFF;

uint16_t DoubleByteToUnicode(uint8_t lead, uint8_t trail) {
    if (trail < 0x40 || trail > 0xFC) return NoChar;
    const int leadIndex = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return Cp932DoubleByte[leadIndex * Cp932TrailCount + (trail - 0x40)];
}

// Appends one code point as UTF-8; false when there is no room for it and a final zero.
bool PutUtf8(uint32_t point, char *out, size_t room, size_t *at) {
    char bytes[4];
    const size_t n = size_t(EncodeUtf8(point, bytes));
    if (*at + n >= room) return false;
    for (size_t i = 0; i < n; i++) out[(*at)++] = bytes[i];
    return true;
}

} // namespace

int Cp932FromUtf16(uint16_t unit, uint8_t out[2]) {
    const Cp932Mapping *end = std::end(Cp932FromUnicode);
    const Cp932Mapping *found = std::lower_bound(
        std::begin(Cp932FromUnicode), end, unit,
        [](const Cp932Mapping &mapping, uint16_t u) { return mapping.unicode < u; });
    if (found == end || found->unicode != unit) return 0;
    // Only a character whose bytes read back as it: the C library maps some by a best fit (¥ to
    // the byte of the backslash), which would name another file.
    const uint16_t code = found->code;
    const uint16_t back = code < 0x100 ? Cp932SingleByte[code]
                                       : DoubleByteToUnicode(uint8_t(code >> 8), uint8_t(code));
    if (back != unit) return 0;
    if (code < 0x100) {
        out[0] = uint8_t(code);
        return 1;
    }
    out[0] = uint8_t(code >> 8);
    out[1] = uint8_t(code);
    return 2;
}

bool Cp932ToUtf8(const char *text, size_t length, char *out, size_t room, bool strict) {
    if (room == 0) return false;
    size_t at = 0;
    for (size_t i = 0; i < length;) {
        const uint8_t byte = uint8_t(text[i]);
        uint16_t unicode;
        if (Cp932IsLeadByte(byte)) {
            unicode = i + 1 < length ? DoubleByteToUnicode(byte, uint8_t(text[i + 1])) : NoChar;
            i += unicode == NoChar ? 1 : 2;
        } else {
            unicode = Cp932SingleByte[byte];
            i++;
        }
        if (unicode == NoChar) {
            if (strict) return false;
            unicode = 0xFFFD;
        }
        if (!PutUtf8(unicode, out, room, &at)) return false;
    }
    out[at] = 0;
    return true;
}
