// The current user's registry of the chosen prefix: its user.reg, read and never written.
#include "platform/platform.h"
#include "platform/posix/wine_prefix.h"
#include "shared/characters.h"
#include "shared/path_limits.h"
#include "wine/user_reg.h"

bool PlatformReadUserValue(const char *keyPath, const char *name, char *data,
                           TextEncoding *encoding) {
    const char *prefix = WinePrefix();
    return prefix &&
           ReadUserRegValue(prefix, keyPath, name, data, Cp932PathRoom, PathRoom, encoding);
}
