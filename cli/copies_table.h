// The copies of the game that the search found, as the player sees them: each by its launcher, the
// game's name there, its prefix and the game's folder, in a list to choose from or in a line.
#pragma once

#include <cstddef>

#include "boxes/backend.h"
#include "launchers/found_prefix.h"
#include "shared/path_limits.h"

// "LAUNCHER: NAME", or the launcher alone where it keeps no name; in the player's language where
// the launcher's name is the program's own word.
void DescribeCopy(const FoundPrefix &copy, char *out, size_t room);

// The game's folder of a copy, in UTF-8, in utf8.
const char *GameFolderOf(const FoundPrefix &copy, char (&utf8)[PathRoom]);

// A path as a box on the desktop shows it, in out (room bytes): the home as "~", and, where it is
// long, broken after a '/' into lines of at most BoxPathLine characters, whole, as a box that does
// not wrap its lines would stretch past the screen.
constexpr size_t BoxPathLine = 56;
void PathInABox(const char *path, char *out, size_t room);

// The copies as the rows of a list to choose one from, at most MaxChoiceRows of them: for a table,
// each one's launcher, its name there, its prefix (the home as "~") and its game's folder, with
// all of them whole in a tooltip ("LAUNCHER: NAME", the prefix, the folder, a line each); in a
// line, "PREFIX  (LAUNCHER: NAME, FOLDER)", whole; in a short line, "LAUNCHER: NAME — PREFIX
// (FOLDER)", the prefix shortened in the middle. In order of path, as --list numbers them, or,
// where lastUsedFirst, the copy used last first. The rows stay until the next call.
ChoiceList CopiesAsRows(const FoundPrefixes &found, bool lastUsedFirst);

// The copy of a row of the last list.
const FoundPrefix &CopyOfRow(size_t row);
