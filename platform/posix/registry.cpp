// The current user's hive of a prefix: its user.reg, mapped read-only for one read. The registry
// is never written.
#include "platform/posix/registry.h"

#include <climits>
#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "platform/posix/mapped_file.h"
#include "platform/posix/user_reg.h"
#include "platform/posix/wine_prefix.h"

bool ReadUserValueOf(const char *prefix, const char *keyPath, const char *name, char *data,
                     uint32_t room) {
    char file[PATH_MAX];
    if (std::snprintf(file, sizeof file, "%s/user.reg", prefix) >= int(sizeof file)) return false;
    const MappedFile hive(file);
    if (!hive.Text()) return false;
    uint32_t type = 0, size = room;
    return QueryRegistryValue(hive.Text(), hive.Size(), keyPath, name, &type,
                              reinterpret_cast<uint8_t *>(data), &size) == RegistryOk;
}

bool PlatformReadUserValue(const char *keyPath, const char *name, char *data, uint32_t room) {
    const char *prefix = WinePrefix();
    return prefix && ReadUserValueOf(prefix, keyPath, name, data, room);
}
