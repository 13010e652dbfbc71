// ASCII as the files and names that the native program reads use it: letter case, which Windows
// and Wine ignore in names, and hex digits.
#pragma once

#include <cstddef>
#include <cstring>

inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline bool SameIgnoringAsciiCase(const char *a, const char *b) {
    for (; AsciiLower(*a) == AsciiLower(*b); a++, b++)
        if (*a == 0) return true;
    return false;
}

// Whether the length bytes at a are the name b, without regard to ASCII letter case.
inline bool SameIgnoringAsciiCase(const char *a, size_t length, const char *b) {
    if (std::strlen(b) != length) return false;
    for (size_t i = 0; i < length; i++)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// The value of a hex digit, or -1 for any other character.
inline int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
