#include <windows.h>

#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "shared/characters.h"
#include "shared/path_limits.h"

namespace {

// The key path is opened from a buffer of its own.
wchar_t KeyPath[260];
wchar_t ValueName[64];

// The value as the wide call delivers it: a path's room of units, and no more.
wchar_t Value[PathUnits];

bool IsString(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

} // namespace

bool PlatformReadUserValue(const char *keyPath, const char *name, char *data,
                           TextEncoding *encoding) {
    *encoding = InCp932;
    if (!MultiByteToWideChar(932, 0, keyPath, -1, KeyPath, sizeof KeyPath / sizeof *KeyPath) ||
        !MultiByteToWideChar(932, 0, name, -1, ValueName, sizeof ValueName / sizeof *ValueName))
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    // The type asked for is a string, but any type is delivered, and taken as it is.
    DWORD type = REG_SZ, size = sizeof Value;
    const LONG read =
        RegQueryValueExW(key, ValueName, nullptr, &type, reinterpret_cast<BYTE *>(Value), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS) return false;
    // Data of another type are their bytes, in the room of the ANSI call.
    if (!IsString(type)) {
        if (size > Cp932PathRoom) return false;
        std::memcpy(data, Value, size);
        return true;
    }
    // A string whose every character is in code page 932, as the ANSI call delivers it on a
    // Japanese Windows, in its room; a string that its room cannot hold does not fit, in any form.
    // A character without a place in it, or with no more than a best fit (an accented Latin
    // letter, hangul, or the yen sign, which would read as a backslash), takes the string to
    // UTF-8.
    const int units = int(size / sizeof *Value);
    BOOL lost = FALSE;
    const int ansi = units ? WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, Value, units, nullptr,
                                                 0, nullptr, &lost)
                           : 0;
    if (units && !ansi) return false;
    if (!lost) {
        if (uint32_t(ansi) > Cp932PathRoom) return false;
        WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, Value, units, data, ansi, nullptr, nullptr);
        // As Windows does, a string without a zero gets one where there is room.
        if (uint32_t(ansi) < Cp932PathRoom && (ansi == 0 || data[ansi - 1] != 0)) data[ansi] = 0;
        return true;
    }
    const int utf8 =
        WideCharToMultiByte(CP_UTF8, 0, Value, units, data, int(PathRoom - 1), nullptr, nullptr);
    if (!utf8) return false;
    data[utf8] = 0;
    *encoding = InUtf8;
    return true;
}
