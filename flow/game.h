// Where the game keeps its install folder, a value of the current user's registry that its
// installer writes, and its executable's path below that folder. The update reads them, and the
// native program's search looks for them in each Wine prefix it finds.
#pragma once

inline constexpr char GameKeyPath[] = "Software\\Brenmo\\Olvan";
inline constexpr char GameValueName[] = "DataDir";
inline constexpr char ExecutableTail[] = "\\olvan.exe";
