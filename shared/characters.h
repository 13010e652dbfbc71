// Walking the program's paths a character at a time, in the encoding that they are held in: code
// page 932, as a Japanese Windows holds them, for a name whose every character is in it; UTF-8 for
// any other (accented Latin, hangul). In code page 932 the byte 0x5C, a backslash alone, is also
// the trail byte of some characters (表 is 0x95 0x5C, ソ is 0x83 0x5C), so a separator or the last
// character is found only by walking from the start. In UTF-8 no byte of a character of two or
// more bytes is below 0x80.
#pragma once

#include <cstddef>
#include <cstdint>

enum TextEncoding : int32_t {
    InCp932,
    InUtf8,
};

// Whether a byte starts a character of two bytes in code page 932: 0x81-0x9F and 0xE0-0xFC.
inline bool Cp932IsLeadByte(uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The character after the one at p: in code page 932, two bytes for a lead byte that a trail byte
// follows, else one; in UTF-8, as many as the first byte says, up to the end of the text.
inline const char *NextCharacter(const char *p, TextEncoding encoding) {
    const uint8_t first = uint8_t(*p);
    if (encoding == InCp932) return p + (Cp932IsLeadByte(first) && p[1] ? 2 : 1);
    const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    int i = 1;
    while (i < length && (uint8_t(p[i]) & 0xC0) == 0x80) i++;
    return p + i;
}

// How many characters text holds from begin up to end, or up to its end where that comes first.
inline size_t CharactersIn(const char *begin, const char *end, TextEncoding encoding) {
    size_t count = 0;
    for (const char *p = begin; p < end && *p; p = NextCharacter(p, encoding)) count++;
    return count;
}

// The start of the last character of text; null for an empty text.
inline const char *LastCharacter(const char *text, TextEncoding encoding) {
    const char *last = nullptr;
    for (const char *p = text; *p; p = NextCharacter(p, encoding)) last = p;
    return last;
}

// The backslash that ends folder, where its last character is one, else null: a folder whose name
// ends in a character with the trail byte 0x5C keeps that character. The update removes this one
// backslash before it composes a path below the folder, and so does whoever looks for the same
// file.
inline const char *TrailingBackslash(const char *folder, TextEncoding encoding) {
    const char *last = LastCharacter(folder, encoding);
    return last && *last == '\\' ? last : nullptr;
}
