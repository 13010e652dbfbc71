#include <cstdint>
#include <cstring>

#include "flow/game.h"
#include "flow/update.h"
#include "platform/platform.h"

char DataDir[PathBufferSize];

void ReadDataDir() {
    // The type is not looked at: the bytes of any value, up to their first zero, name the
    // folder. DataDir starts zero-filled and is read into only this once, so a shorter value
    // without a zero still ends in one; a value of 260 bytes without a zero can name no folder.
    if (!PlatformReadUserValue(GameKeyPath, GameValueName, DataDir, PathBufferSize) ||
        !std::memchr(DataDir, 0, PathBufferSize))
        DataDir[0] = 0;
}
