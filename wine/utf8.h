// Code points written as UTF-8, the encoding of the Unix file names and texts that the native
// program makes.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes point (at most 0x10FFFF) as UTF-8 into out; returns how many bytes, 1 to 4.
inline int EncodeUtf8(uint32_t point, char out[4]) {
    if (point < 0x80) {
        out[0] = char(point);
        return 1;
    }
    if (point < 0x800) {
        out[0] = char(0xC0 | point >> 6);
        out[1] = char(0x80 | (point & 0x3F));
        return 2;
    }
    if (point < 0x10000) {
        out[0] = char(0xE0 | point >> 12);
        out[1] = char(0x80 | ((point >> 6) & 0x3F));
        out[2] = char(0x80 | (point & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | point >> 18);
    out[1] = char(0x80 | ((point >> 12) & 0x3F));
    out[2] = char(0x80 | ((point >> 6) & 0x3F));
    out[3] = char(0x80 | (point & 0x3F));
    return 4;
}

// The code point that starts at at, moving at past it; -1 where the bytes before end are no UTF-8
// (a byte that starts nothing, a character cut short, an overlong form, a surrogate, a point past
// 0x10FFFF).
inline int32_t DecodeUtf8(const char *&at, const char *end) {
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
        if (at == end || (uint8_t(*at) & 0xC0) != 0x80) return -1;
        point = point << 6 | (uint8_t(*at++) & 0x3F);
    }
    const int32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (point < least[follow] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return -1;
    return point;
}

// Whether the length bytes at text are UTF-8.
inline bool IsUtf8(const char *text, size_t length) {
    for (const char *at = text, *end = text + length; at < end;)
        if (DecodeUtf8(at, end) < 0) return false;
    return true;
}
