// Reading a prefix's user.reg, the current user's hive, as Wine loads it: sections
// "[Key\\Path] stamp", then lines "name"=data, where data is "string", str:"...", str(2):"...",
// str(7):"...", dword:hex, hex:bytes or hex(type):bytes (hex data continue over lines that end in a
// backslash). Strings escape with \\, \", \xHHHH (up to four hex digits: one UTF-16 unit), octal
// \NNN and the C escapes. Names of keys and values compare without regard to ASCII letter case,
// and the last well-formed definition of a value wins. The text is read in place; nothing is
// allocated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/characters.h"
#include "shared/path_limits.h"

constexpr int32_t RegistryOk = 0;
constexpr int32_t RegistryNotFound = 2;   // ERROR_FILE_NOT_FOUND
constexpr int32_t RegistryMoreData = 234; // ERROR_MORE_DATA

// Delivers the value valueName of the key at keyPath as RegQueryValueExA does on a code page 932
// system: a string (types 1, 2 and 7) converted from UTF-16 to code page 932 ('?' for a character
// that the code page lacks), anything else as its raw bytes. Where encoding is given, a string that
// code page 932 cannot hold whole is delivered in UTF-8 instead, as RegQueryValueExW delivers it
// into a path's buffer of PathUnits units (shared/path_limits.h; a longer one does not fit), and
// *encoding says which. On entry *dataSize is the room in data. RegistryOk when the data fit: they
// stand in data, with *type and *dataSize set. RegistryMoreData when they do not fit,
// RegistryNotFound when there is no such value; nothing is written to data then.
int32_t QueryRegistryValue(const char *text, size_t size, const char *keyPath,
                           const char *valueName, uint32_t *type, uint8_t *data, uint32_t *dataSize,
                           TextEncoding *encoding = nullptr);

// Reads the value name of the key at keyPath from the user.reg of the prefix at prefix, mapped
// read-only for this one read, as a Windows program reads a path from the registry whatever its
// system's code page (QueryRegistryValue with an encoding): in code page 932, where that holds the
// whole string, as RegQueryValueExA delivers it into ansiRoom bytes; else in UTF-8. data has room
// bytes, at least ansiRoom. True where the value is there and fits; *encoding says how it is held.
bool ReadUserRegValue(const char *prefix, const char *keyPath, const char *name, char *data,
                      uint32_t ansiRoom, uint32_t room, TextEncoding *encoding);
