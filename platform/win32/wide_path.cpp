#include "platform/win32/wide_path.h"

#include <windows.h>

#include "platform/platform.h"
#include "shared/characters.h"
#include "shared/path_limits.h"

namespace {

TextEncoding Encoding = InCp932;

// Converts a zero-terminated text of that code page, refusing a byte that is no character of it.
bool Widen(UINT codePage, const char *text, wchar_t (&wide)[PathRoom]) {
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, wide, PathRoom) > 0;
}

} // namespace

void PlatformSetPathEncoding(TextEncoding encoding) {
    Encoding = encoding;
}

TextEncoding PlatformPathEncoding() {
    return Encoding;
}

bool WidenPath(const char *path, wchar_t (&wide)[PathRoom]) {
    return Widen(Encoding == InCp932 ? 932 : CP_UTF8, path, wide);
}

bool PathToUtf8(const wchar_t *wide, char *out, int room) {
    return WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, room, nullptr, nullptr) > 0;
}

bool Utf8ToPath(const char *path, wchar_t (&wide)[PathRoom]) {
    return Widen(CP_UTF8, path, wide);
}
