#include <cstdint>
#include <cstring>

#include "flow/game.h"
#include "flow/update.h"
#include "platform/platform.h"
#include "shared/characters.h"
#include "shared/path_limits.h"

char DataDir[PathRoom];

void ReadDataDir() {
    // The type is not looked at: the bytes of any value, up to their first zero, name the
    // folder. DataDir starts zero-filled and is read into only this once, so a shorter value
    // without a zero still ends in one; a value of 260 bytes in code page 932 without a zero can
    // name no folder. A name in UTF-8 is at most 260 units, of at most 3 bytes each, and ends in a
    // zero within the buffer.
    TextEncoding encoding = InCp932;
    if (!PlatformReadUserValue(GameKeyPath, GameValueName, DataDir, &encoding) ||
        !NamesAFolder(DataDir, encoding)) {
        DataDir[0] = 0;
        encoding = InCp932;
    }
    // The paths of the run are composed from it, and held as it is.
    PlatformSetPathEncoding(encoding);
}
