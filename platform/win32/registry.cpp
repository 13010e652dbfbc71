#include <windows.h>

#include <cstdint>

#include "platform/platform.h"

namespace {

// The key path is opened from a buffer of its own.
char KeyPath[260];

} // namespace

bool PlatformReadUserValue(const char *keyPath, const char *name, char *data, uint32_t room) {
    lstrcpyA(KeyPath, keyPath);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    // The type asked for is a string, but any type is delivered, and taken as it is.
    DWORD type = REG_SZ, size = room;
    const LONG read =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(data), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS;
}
