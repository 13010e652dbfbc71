#include "flow/game.h"
#include "flow/update.h"
#include "replace/extract.h"

bool ExecutableReplaced = false;

ExtractStatus RunUpdate() {
    // The same path that LocateTarget composed, and found room for.
    ComposePath(TargetPath, DataDir, ExecutableTail);
    ExtractStatus status = ExtractPayload(TargetPath, ExecutablePayloadName);
    ExecutableReplaced = status == ExtractOk;
    if (status == ExtractOk) status = RefreshVoiceFiles();
    return status;
}
