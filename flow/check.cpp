#include "flow/check.h"

#include <cstdint>
#include <cstring>

#include "flow/game.h"
#include "flow/update.h"
#include "payload/expand.h"
#include "platform/platform.h"
#include "replace/bytes_at.h"
#include "replace/stored_payload.h"

namespace {

uint8_t Chunk[65536];

// Whether the file at path holds exactly the size bytes at data.
FileVersion Compare(const char *path, const uint8_t *data, uint32_t size) {
    bool missing = false;
    const int32_t file = PlatformOpenToRead(path, &missing);
    if (file < 0) return missing ? FileAbsent : FileDiffers;
    uint64_t length = 0;
    bool same = PlatformFileLength(file, &length) && length == size;
    for (uint32_t at = 0; same && at < size;) {
        const uint32_t want = size - at < sizeof Chunk ? size - at : uint32_t(sizeof Chunk);
        same = ReadAt(file, at, Chunk, want) && std::memcmp(Chunk, data + at, want) == 0;
        at += want;
    }
    PlatformCloseFile(file);
    return same ? FileAtVersion : FileDiffers;
}

FileVersion VersionOf(const char *path, const char *payloadName) {
    const int32_t expanded = ExpandStoredPayload(payloadName);
    if (expanded >= 0) return Compare(path, ExpandBuffer, uint32_t(expanded));
    // Without a payload to compare with, a file that is there differs from it.
    return PlatformPathExists(path) ? FileDiffers : FileAbsent;
}

} // namespace

CheckOutcome CheckInstalledFiles(FileVersionReport &report) {
    ReadDataDir();
    if (DataDir[0] == 0) return CheckNotInstalled;
    if (!PayloadsSound()) return CheckDamaged;
    // The paths as the update composes them. A folder too long for a path holds no such file.
    if (!LocateTarget(TargetPath, DataDir) && !ComposePath(TargetPath, DataDir, ExecutableTail)) {
        report.File(DataDir, FileAbsent);
        return CheckReported;
    }
    report.File(TargetPath, VersionOf(TargetPath, ExecutablePayloadName));
    const bool voice = VoiceDataInstalled();
    for (const char *baseName : VoiceFileTable) {
        const char *payloadName = ComposeVoiceFile(baseName, false);
        if (payloadName)
            report.File(TargetPath, voice ? VersionOf(TargetPath, payloadName) : FileAbsent);
    }
    return CheckReported;
}
