// How long a path of the game may be, as the program holds it (shared/characters.h). A path whose
// every character is in code page 932 is held in it, as a Japanese Windows holds it for its ANSI
// calls, with their limit: 260 bytes with its zero (MAX_PATH). Any other (accented Latin, hangul)
// is held in UTF-8, with Windows' own limit of 260 UTF-16 units with the zero, which take at most
// 3 bytes each; a buffer of PathRoom bytes holds either, and what the update appends below an
// install folder.
#pragma once

#include <cstdint>

constexpr uint32_t Cp932PathRoom = 260;
constexpr uint32_t PathUnits = 260;
constexpr uint32_t PathRoom = 1024;
