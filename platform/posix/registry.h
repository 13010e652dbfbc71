// The registry of a Wine prefix, read from its files.
#pragma once

#include <cstdint>

// Reads the value name of the key at keyPath of the current user's hive of the prefix (its
// user.reg) as PlatformReadUserValue does.
bool ReadUserValueOf(const char *prefix, const char *keyPath, const char *name, char *data,
                     uint32_t room);
