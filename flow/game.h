// Where the game keeps its install folder: a value of the current user's registry, which its
// installer writes and the update only reads. The update reads it, and the native program's
// search looks for it in each Wine prefix it finds.
#pragma once

inline constexpr char GameKeyPath[] = "Software\\Brenmo\\Olvan";
inline constexpr char GameValueName[] = "DataDir";
