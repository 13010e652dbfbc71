// The JSON files of the launchers that keep their settings in JSON (Heroic's config.json and
// GamesConfig/*.json, Faugus Launcher's games.json), read with jansson: every form that their
// writers use (JSON.stringify's raw UTF-8, Python's \uXXXX escapes and surrogate pairs) reads back
// as the text that was written.
#pragma once

#include <cstddef>

#include "launchers/path_visitor.h"

// Hands visitor every string value of the key key, wherever it stands in the text, in UTF-8, with
// the string value of the key nameKey in the same object where there is one (Faugus Launcher's
// "title" beside its "prefix"). Nothing where the text is not JSON (a text with a zero byte in a
// string is not), or nests deeper than a launcher's file may (LauncherFileNesting).
void ReadJsonStrings(const char *text, size_t size, const char *key, PathVisitor &visitor,
                     const char *nameKey = nullptr);
