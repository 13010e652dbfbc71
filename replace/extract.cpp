#include "replace/extract.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "payload/expand.h"
#include "payload/record.h"
#include "platform/platform.h"
#include "replace/bytes_at.h"
#include "replace/stored_payload.h"
#include "replace/way_back.h"
#include "shared/characters.h"
#include "shared/path_limits.h"
#include "texts/messages.h"

namespace {

// The times given to every file written, both set to the record's stamp before each use.
TimesToStamp StampTimes;

// The new file is written beside the installed one under the installed file's name with its
// last character turned into a tilde ("olvan.ex~", "12QAAS03.pc~"): a name that no file of the
// game has, and no longer than the installed file's, so that it fits wherever that one does.
// Where what stands at that name cannot be removed (a folder with files in it), the names of the
// program's own after it: the last two characters a tilde and a digit ("olvan.e~1" to "olvan.e~9").
char NewPath[PathRoom];
constexpr int32_t OtherNewNames = 9;

bool ComposeNewPath(const char *targetPath, int32_t other) {
    const TextEncoding encoding = PlatformPathEncoding();
    const char *last = LastCharacter(targetPath, encoding);
    if (!last || std::strlen(targetPath) >= sizeof NewPath || *last == '\\' || *last == '/')
        return false;
    size_t at = size_t(last - targetPath);
    if (other > 0) {
        // The character before the last, found by walking from the start.
        const char *before = nullptr;
        for (const char *p = targetPath; p < last; p = NextCharacter(p, encoding)) before = p;
        if (!before || *before == '\\' || *before == '/' || *before == ':') return false;
        at = size_t(before - targetPath);
    }
    std::memcpy(NewPath, targetPath, at);
    NewPath[at] = '~';
    if (other > 0) NewPath[++at] = char('0' + other);
    NewPath[at + 1] = 0;
    return true;
}

// How often, and how far apart, a failure that passes is tried again: about a second in all.
constexpr int32_t Tries = 10;
constexpr uint32_t PauseMilliseconds = 100;

bool Passes(FileFailure failure) {
    return failure == FailedForNow || failure == FailedBusy;
}

// The status of a failure that leaves the installed file as it was, with its box: the disk is
// full, or it cannot be written.
ExtractStatus Failed(FileFailure failure, const char *payloadName) {
    if (failure == FailedNoRoom) {
        PlatformTell(TooLargeText, payloadName);
        return ExtractShortWrite;
    }
    PlatformTell(CannotOpenText, payloadName);
    return ExtractOpenFailed;
}

// Removes the new file, and says so where it cannot be removed (a folder where a file may be made
// but not removed): left silently, it would stand beside the game on every run.
void RemoveNewFile(const char *payloadName) {
    if (!PlatformRemoveFile(NewPath)) PlatformTell(LeftBehindText, payloadName);
}

// The way taken only where the folder takes no new file, or the installed file is a mount of its
// own that no file can be moved over: the installed file written over in place. A durable copy
// of its bytes is kept first, and the next run puts it back where this one ends half-way; room on
// the disk for the whole payload is made before its first byte changes; and where the write fails,
// its bytes are put back at once. The new file, where one was made, stays until the write is
// flushed.
ExtractStatus WriteInPlace(const char *targetPath, const char *payloadName, int32_t expanded,
                           bool newFileMade) {
    ExtractStatus status = ExtractOk;
    const int32_t file = PlatformOpenInPlace(targetPath);
    FileFailure failure = FailedBroken;
    if (file < 0) {
        status = Failed(FailedRefused, payloadName);
    } else if (!KeepWayBack(file, targetPath, payloadName, ExpandBuffer, uint32_t(expanded),
                            &failure)) {
        PlatformCloseFile(file);
        status = Failed(failure, payloadName);
    } else if (!PlatformReserve(file, uint32_t(expanded), &failure)) {
        PlatformCloseFile(file);
        PutBack();
        status = Failed(failure, payloadName);
    } else if (!WriteAt(file, 0, ExpandBuffer, uint32_t(expanded), &failure) ||
               !PlatformSetLength(file, uint32_t(expanded))) {
        // The box comes while the file is still open, as a short write's does.
        PlatformTell(TooLargeText, payloadName);
        PlatformCloseFile(file);
        PutBack();
        status = ExtractShortWrite;
    } else if (!PlatformFinishFile(file, &StampTimes, nullptr)) {
        // What was written may not all be on the disk: a full disk can tell so only now.
        PlatformTell(TooLargeText, payloadName);
        PutBack();
        status = ExtractShortWrite;
    } else {
        DropWayBack();
    }
    if (newFileMade) RemoveNewFile(payloadName);
    return status;
}

} // namespace

ExtractStatus ExtractPayload(const char *targetPath, const char *payloadName) {
    PayloadRecord record;
    int32_t expanded = 0;
    switch (LoadStoredPayload(payloadName, &record, &expanded)) {
    case PayloadSound:
        break;
    case PayloadMissing:
        PlatformTell(NoResourceText, payloadName);
        return ExtractNoPayload;
    case PayloadDamaged:
        PlatformTellDamaged();
        return ExtractDamaged;
    }
    StampTimes.accessTime = record.timeStamp;
    StampTimes.modificationTime = record.timeStamp;

    // Where Windows would refuse to write the installed file, nothing is written at all.
    if (!PlatformMayReplace(targetPath)) {
        PlatformTell(CannotOpenText, payloadName);
        return ExtractOpenFailed;
    }
    // The installed file stays as it is until the new one stands whole beside it: a full disk, a
    // failed write or a power cut never leaves the game without its file. What passes is tried
    // again.
    FileFailure failure = FailedBroken;
    int32_t file = -1;
    for (int32_t other = 0; file < 0 && other <= OtherNewNames; other++) {
        for (int32_t tries = Tries; ComposeNewPath(targetPath, other) && tries > 0; tries--) {
            file = PlatformCreateNewFile(NewPath, &failure);
            if (file >= 0 || !Passes(failure)) break;
            PlatformWait(PauseMilliseconds);
        }
        // Only a name taken by what may not be removed sends the file to another name; nothing of
        // what stands there is touched.
        if (failure != FailedTaken) break;
    }
    if (file < 0) {
        // The folder takes no new file, under any of the program's names: the only way is in place.
        if (failure == FailedRefused || failure == FailedTaken)
            return WriteInPlace(targetPath, payloadName, expanded, false);
        return Failed(failure, payloadName);
    }
    if (PlatformWrite(file, ExpandBuffer, uint32_t(expanded)) != expanded) {
        // The box comes while the file is still open.
        PlatformTell(TooLargeText, payloadName);
        PlatformCloseFile(file);
        RemoveNewFile(payloadName);
        return ExtractShortWrite;
    }
    // The stamp, and the installed file's permissions, owner and creation time, go on the new
    // file before the one flush that makes it durable.
    if (!PlatformFinishFile(file, &StampTimes, targetPath)) {
        // What was written may not all be on the disk: a full disk can tell so only now.
        PlatformTell(TooLargeText, payloadName);
        RemoveNewFile(payloadName);
        return ExtractShortWrite;
    }
    for (int32_t tries = Tries; tries > 0; tries--) {
        if (PlatformReplaceFile(NewPath, targetPath, &failure)) return ExtractOk;
        if (!Passes(failure)) break;
        PlatformWait(PauseMilliseconds);
    }
    // An installed file that is a mount of its own takes no file moved over it, for good: it is
    // written in place, the new file kept until that is flushed. Any other failure of the move
    // leaves it as it was.
    if (failure == FailedElsewhere || failure == FailedBusy)
        return WriteInPlace(targetPath, payloadName, expanded, true);
    RemoveNewFile(payloadName);
    return Failed(failure, payloadName);
}
