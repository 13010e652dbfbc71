#include "flow/program.h"

#include "flow/update.h"
#include "platform/platform.h"
#include "replace/extract.h"
#include "replace/way_back.h"
#include "texts/messages.h"

namespace {

// Where a running program holds the executable (the game, mostly), asks the player to close it,
// and looks again on Retry; false where the player cancels. Asked before a file is written, it
// stands for the failure boxes that the write would show.
bool GameClosed() {
    char holder[256];
    while (PlatformGameRunning(TargetPath, holder, sizeof holder))
        if (!PlatformAskToCloseGame(holder)) return false;
    return true;
}

} // namespace

RunEnd RunOlvanUpdate() {
    ReadDataDir();
    if (DataDir[0] == 0) {
        PlatformTell(NotInstalledText, AppCaption);
        return RunDone;
    }
    // A file that a run before this one was writing in place when it ended has its bytes put back
    // first, from the way back that it kept (replace/way_back.h), even where this run goes no
    // further; under the lock that keeps another copy from replacing the game's files meanwhile.
    if (!PlatformLockGameFiles(DataDir)) return RunDone;
    PutBackInterrupted();
    PlatformUnlockGameFiles();
    if (!LocateTarget(TargetPath, DataDir)) {
        PlatformTell(NotFoundText, AppCaption);
        return RunDone;
    }
    // A damaged copy of the program writes nothing, and asks nothing that it cannot do.
    if (!PayloadsSound()) {
        PlatformTellDamaged();
        return RunDamaged;
    }
    if (!PlatformAsk(ConfirmText, AppCaption)) return RunDone;
    if (!GameClosed()) return RunGameRunning;

    // One copy of the program replaces the game's files at a time: a second one, started twice by
    // a double click, waits here, saying so, then writes them again. A copy that held the lock
    // meanwhile may have ended half-way through a file.
    if (!PlatformLockGameFiles(DataDir)) return RunDone;
    PutBackInterrupted();
    const ExtractStatus status = RunUpdate();
    PlatformUnlockGameFiles();
    switch (status) {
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
    case ExtractDamaged:
        return RunDamaged; // so has it
    }
    return RunDone;
}
