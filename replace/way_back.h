// The way back of a file written over in place: a durable copy of its bytes and times, kept among
// the program's state files (platform/platform.h) until the write is flushed, so that a write that
// fails, or a run that ends half-way, leaves nothing torn for good. It is used only where it is
// whole and belongs to the file as it stands: the same file (by its identity, at its absolute
// path), its bytes, block for block, the old ones or the new ones (a torn write). Where the file is
// whole old or whole new, the way back is dropped; where it is anything else, the file is left
// alone and the way back set aside, never written anywhere nor deleted. One is kept at a time, held
// open, so that no other copy of the program puts it back while this one writes.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Copies the bytes and times of the file at path, open as file, to a way back, with what
// identifies the file and the write (its absolute path and identity, the payload name, the new
// bytes' length and checksum), makes it durable, and only then gives it its name, so that a way
// back that is there is whole. False, with *failure, where it cannot, and then nothing is kept:
// also where the state folder does not outlast a restart, or is not the player's alone, which the
// player is told (FailedRefused), or another copy keeps a way back of the same file (FailedForNow).
bool KeepWayBack(int32_t file, const char *path, const char *payloadName, const uint8_t *newBytes,
                 uint32_t newLength, FileFailure *failure);

// After a write in place that failed: puts the way back into its file again, where the file is
// torn, makes that durable and forgets the way back; false where it cannot, and then the way back
// stays for the next run.
bool PutBack();

// Forgets the way back: the write that it was kept for is flushed.
void DropWayBack();

// Puts back each file that a run ended in the middle of writing in place left torn, from its way
// back, and tells the player so; drops a way back whose file is whole; sets aside one whose file is
// another, or is neither old nor new, and tells the player where that file is torn. Passes over a
// way back that another copy of the program is writing now. Called while the game's files are
// locked (PlatformLockGameFiles).
void PutBackInterrupted();
