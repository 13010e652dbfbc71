// The game's layout, as its installer leaves it and as the update and the native program's search
// both read it: the registry value that names its install folder, and the executable's path below
// that folder. Pure functions of a path and the encoding it is held in (shared/characters.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shared/characters.h"
#include "shared/path_limits.h"

inline constexpr char GameKeyPath[] = "Software\\Brenmo\\Olvan";
inline constexpr char GameValueName[] = "DataDir";
inline constexpr char ExecutableTail[] = "\\olvan.exe";

// The most bytes that a path may take with its zero, as it is held: those of a Japanese Windows's
// ANSI calls in code page 932, else the room of a path buffer.
constexpr uint32_t PathLimitOf(TextEncoding encoding) {
    return encoding == InCp932 ? Cp932PathRoom : PathRoom;
}

// Whether the registry value's data, held as encoding says, name an install folder: a zero within
// the room of the call that reads them (a value that fills it without one names none), and a
// character before it.
inline bool NamesAFolder(const char *data, TextEncoding encoding) {
    return std::memchr(data, 0, PathLimitOf(encoding)) && data[0] != 0;
}

// Copies folder's first folderLength bytes and then tail into buffer, a path buffer of PathRoom
// bytes; false, changing nothing, where the two and a zero do not fit into PathLimitOf(encoding).
// The folder may stand at the buffer's start already.
inline bool JoinPath(char *buffer, const char *folder, size_t folderLength, const char *tail,
                     TextEncoding encoding) {
    const size_t tailLength = std::strlen(tail);
    if (folderLength + tailLength >= PathLimitOf(encoding)) return false;
    std::memmove(buffer, folder, folderLength);
    std::memcpy(buffer + folderLength, tail, tailLength + 1);
    return true;
}

// The length of the install folder as the update takes it: without one trailing backslash, its
// last character (a trail byte of 0x5C, as in ソ, is no backslash).
inline size_t TrimmedLength(const char *folder, TextEncoding encoding) {
    const char *backslash = TrailingBackslash(folder, encoding);
    return backslash ? size_t(backslash - folder) : std::strlen(folder);
}

// The executable's path below the install folder as its value names it: the folder trimmed of one
// trailing backslash, then "\olvan.exe", in path; false where it does not fit.
inline bool ExecutablePathOf(const char *folder, TextEncoding encoding, char (&path)[PathRoom]) {
    return JoinPath(path, folder, TrimmedLength(folder, encoding), ExecutableTail, encoding);
}
