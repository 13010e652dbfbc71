// ASCII as the files and names that the native program reads use it: letter case, which Windows
// and Wine ignore in names, and hex digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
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

// The value of each byte as a hex digit, or -1: a table, as the user.reg reader passes over
// every hex digit of a hive.
struct HexDigitTable {
    int8_t value[256];
};
constexpr HexDigitTable MakeHexDigitTable() {
    HexDigitTable table{};
    for (int i = 0; i < 256; i++) table.value[i] = -1;
    for (int i = 0; i < 10; i++) table.value['0' + i] = int8_t(i);
    for (int i = 0; i < 6; i++) table.value['a' + i] = table.value['A' + i] = int8_t(10 + i);
    return table;
}
inline constexpr HexDigitTable HexDigits = MakeHexDigitTable();

// The value of a hex digit, or -1 for any other character.
inline int HexValue(char c) {
    return HexDigits.value[uint8_t(c)];
}
