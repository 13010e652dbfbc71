// The way back of a file written over in place: a durable copy of its bytes and times, kept among
// the program's state files (platform/platform.h) until the write is flushed, so that a write that
// fails, or a run that ends half-way, leaves nothing torn for good. One is kept at a time, held
// open, so that no other copy of the program puts it back while this one writes.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Copies the bytes and times of the file at path, open as file, to a way back, and makes it
// durable; false, with *failure, where it cannot, and then nothing is kept.
bool KeepWayBack(int32_t file, const char *path, FileFailure *failure);

// Writes the way back into its file again (its bytes, its length, its times), makes that durable
// and forgets the way back; false where it cannot, and then the way back stays for the next run.
bool PutBack();

// Forgets the way back: the write that it was kept for is flushed.
void DropWayBack();

// Puts back each file that a run ended in the middle of writing in place left, from its way back,
// and forgets that way back; passes over one that another copy of the program is writing now.
void PutBackInterrupted();
