// The C header before any C++ one: a libstdc++ header switches MinGW's stdio to MinGW's own
// printf, and the Windows program formats its names with the runtime's sprintf.
#include <stdio.h>

#include <cstring>

#include "flow/update.h"
#include "platform/platform.h"
#include "replace/extract.h"
#include "shared/path_limits.h"
#include "texts/messages.h"

const char VoiceFileTable[VoiceFileCount][9] = {"12QAAS03"};

namespace {

// The presence check names one fixed file, whatever the table holds.
constexpr char PresenceTail[] = "\\voice\\kelo\\10226a_a\\12QAAS03.PCM";
constexpr char VoiceFolderTail[] = "\\voice\\kelo\\10226a_a";
constexpr char FileNameFormat[] = "\\%s.pcm";
constexpr char PayloadNameFormat[] = "%s.pck";

// A base name of eight characters makes a path as long as the presence check's, so where that
// one fits, every voice path fits.
static_assert(sizeof VoiceFolderTail - 1 + sizeof FileNameFormat - 1 - 2 + 8 ==
                  sizeof PresenceTail - 1,
              "voice paths are no longer than the presence check's");

char PresencePath[PathRoom];
char NameBuffer[80];

} // namespace

bool VoiceDataInstalled() {
    // A folder too long for the voice paths cannot hold the voice data.
    return ComposePath(PresencePath, DataDir, PresenceTail) && PlatformPathExists(PresencePath);
}

const char *ComposeVoiceFile(const char *baseName, bool makeFolder) {
    sprintf(NameBuffer, FileNameFormat, baseName);
    if (std::strlen(DataDir) + sizeof VoiceFolderTail - 1 + std::strlen(NameBuffer) >= PathLimit())
        return nullptr;
    ComposePath(TargetPath, DataDir, VoiceFolderTail);
    // Only the last folder is ever made, and its result does not matter: after a passed presence
    // check it exists already.
    if (makeFolder) PlatformMakeFolder(TargetPath);
    std::strcat(TargetPath, NameBuffer);
    return VoicePayloadName(baseName);
}

const char *VoicePayloadName(const char *baseName) {
    sprintf(NameBuffer, PayloadNameFormat, baseName);
    return NameBuffer;
}

ExtractStatus RefreshVoiceFiles() {
    if (!VoiceDataInstalled()) return ExtractOk;
    for (const char *baseName : VoiceFileTable) {
        // The presence check's path fits, and so does every voice file's.
        const char *payloadName = ComposeVoiceFile(baseName, true);
        const ExtractStatus status = ExtractPayload(TargetPath, payloadName);
        if (status != ExtractOk) {
            PlatformTell(VoiceCannotWriteText, AppCaption);
            return status;
        }
    }
    return ExtractOk;
}
