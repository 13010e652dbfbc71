// Walking a string of a double-byte code page a character at a time. In code page 932 the byte
// 0x5C, a backslash alone, is also the trail byte of some characters (表 is 0x95 0x5C, ソ is 0x83
// 0x5C), so a separator or the last character is found only by walking from the start. Each
// function takes the code page's test of a lead byte: the system's on Windows, code page 932's
// table in the native program.
#pragma once

#include <cstdint>

// The character after the one at p: two bytes for a lead byte that a trail byte follows, else one.
template <typename IsLeadByte> const char *NextCharacter(const char *p, IsLeadByte isLeadByte) {
    return p + (isLeadByte(uint8_t(*p)) && p[1] ? 2 : 1);
}

// The start of the last character of text; null for an empty text.
template <typename IsLeadByte> const char *LastCharacter(const char *text, IsLeadByte isLeadByte) {
    const char *last = nullptr;
    for (const char *p = text; *p; p = NextCharacter(p, isLeadByte)) last = p;
    return last;
}

// The backslash that ends folder, where its last character is one, else null: a folder whose name
// ends in a character with the trail byte 0x5C keeps that character. The update removes this one
// backslash before it composes a path below the folder, and so does whoever looks for the same
// file.
template <typename IsLeadByte>
const char *TrailingBackslash(const char *folder, IsLeadByte isLeadByte) {
    const char *last = LastCharacter(folder, isLeadByte);
    return last && *last == '\\' ? last : nullptr;
}
