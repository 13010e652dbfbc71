#include "flow/program.h"

#include "flow/update.h"
#include "platform/platform.h"
#include "replace/extract.h"
#include "replace/way_back.h"
#include "texts/messages.h"

void RunOlvanUpdate() {
    ReadDataDir();
    if (DataDir[0] == 0) {
        PlatformTell(NotInstalledText, AppCaption);
        return;
    }
    // A file that a run before this one was writing in place when it ended has its bytes put back
    // first, from the way back that it kept (replace/way_back.h), even where this run goes no
    // further; under the lock that keeps another copy from replacing the game's files meanwhile.
    PlatformLockGameFiles(DataDir);
    PutBackInterrupted();
    PlatformUnlockGameFiles();
    if (!LocateTarget(TargetPath, DataDir)) {
        PlatformTell(NotFoundText, AppCaption);
        return;
    }
    if (!PlatformAsk(ConfirmText, AppCaption)) return;

    switch (RunUpdate()) {
    case ExtractOk:
        PlatformTell(FinishedText, AppCaption);
        break;
    case ExtractOpenFailed:
        // After a failed voice file the executable has been replaced: saying that it cannot be
        // written would tell the player something false.
        if (!ExecutableReplaced) PlatformTell(CannotWriteText, AppCaption);
        break;
    case ExtractShortWrite:
        PlatformTell(DiskFullText, AppCaption);
        break;
    case ExtractNoPayload:
        break; // ExtractPayload has said so
    }
}
