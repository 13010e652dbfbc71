#include "flow/check.h"

#include <cstdint>

#include "flow/game.h"
#include "flow/update.h"
#include "payload/expand.h"
#include "payload/extract.h"
#include "platform/platform.h"

namespace {

FileState StateOf(const char *path, const char *payloadName) {
    const int32_t expanded = ExpandStoredPayload(payloadName);
    // Without a payload to compare with, a file that is there differs from it.
    const int32_t compared = expanded >= 0
                                 ? PlatformCompareFile(path, ExpandBuffer, uint32_t(expanded))
                                 : (PlatformPathExists(path) ? 0 : -1);
    return compared > 0 ? FileAtVersion : compared == 0 ? FileDiffers : FileAbsent;
}

} // namespace

bool CheckInstalledFiles(FileStateReport &report) {
    ReadDataDir();
    if (DataDir[0] == 0) return false;
    // The paths as the update composes them. A folder too long for a path holds no such file.
    if (!LocateTarget(TargetPath, DataDir) && !ComposePath(TargetPath, DataDir, ExecutableTail)) {
        report.File(DataDir, FileAbsent);
        return true;
    }
    report.File(TargetPath, StateOf(TargetPath, ExecutablePayloadName));
    const bool voice = VoiceDataInstalled();
    for (const char *baseName : VoiceFileTable) {
        const char *payloadName = ComposeVoiceFile(baseName, false);
        if (payloadName)
            report.File(TargetPath, voice ? StateOf(TargetPath, payloadName) : FileAbsent);
    }
    return true;
}
