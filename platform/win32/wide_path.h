// The program's paths (platform/platform.h) for the wide calls, which take UTF-16 whatever the
// system's code page: a path in code page 932 is converted from code page 932, not from the
// system's ANSI code page, and a path in UTF-8 from UTF-8.
#pragma once

#include <windows.h>

#include "shared/path_limits.h"

// path, held as PlatformPathEncoding says, in UTF-16 in wide; false where it is no text of that
// encoding or does not fit.
bool WidenPath(const char *path, wchar_t (&wide)[PathRoom]);

// A path that the system gave in UTF-16, in UTF-8 in out (room bytes); false where it does not fit.
bool PathToUtf8(const wchar_t *wide, char *out, int room);

// A path in UTF-8 (PathToUtf8), in UTF-16 in wide; false where it does not fit.
bool Utf8ToPath(const char *path, wchar_t (&wide)[PathRoom]);
