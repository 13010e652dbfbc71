// The current user's registry of the chosen prefix: its user.reg, read and never written.
#include <cstdint>

#include "platform/platform.h"
#include "platform/posix/wine_prefix.h"
#include "wine/user_reg.h"

bool PlatformReadUserValue(const char *keyPath, const char *name, char *data, uint32_t room) {
    const char *prefix = WinePrefix();
    return prefix && ReadUserRegValue(prefix, keyPath, name, data, room);
}
