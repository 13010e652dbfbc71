#include "flow/game.h"
#include "flow/update.h"
#include "platform/platform.h"
#include "replace/extract.h"
#include "replace/way_back.h"

bool ExecutableReplaced = false;

ExtractStatus RunUpdate() {
    // The same path that LocateTarget composed, and found room for.
    ComposePath(TargetPath, DataDir, ExecutableTail);
    // One copy of the program replaces the game's files at a time: a second one, started twice
    // by a double click, waits here, then writes them again.
    PlatformLockGameFiles(DataDir);
    // A copy that held the lock while this one waited may have ended half-way through a file.
    PutBackInterrupted();
    ExtractStatus status = ExtractPayload(TargetPath, ExecutablePayloadName);
    ExecutableReplaced = status == ExtractOk;
    if (status == ExtractOk) status = RefreshVoiceFiles();
    PlatformUnlockGameFiles();
    return status;
}
