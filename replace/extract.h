// Turns one stored payload into one file: find, expand, write, stamp.
#pragma once

#include <cstdint>

enum ExtractStatus : int32_t {
    ExtractNoPayload = -1, // no record of that name, or one that cannot be loaded
    ExtractOk = 0,
    ExtractOpenFailed = 1, // the target cannot be written; it is unchanged
    ExtractShortWrite = 2, // the disk had no room for the whole payload, or a write failed
    ExtractDamaged = 3,    // the payload is not what the build packed: nothing is written
};

// Expands the payload stored under payloadName (matched without regard to case) and puts it in the
// place of the file at targetPath, or makes that file: it writes a new file beside it, under a name
// of the program's own (another one of them where what stands at the first cannot be removed, which
// is then left as it is), gives that file the record's stamp as its last-access and last-write
// times and the target's attributes, makes it durable and moves it over the target in one step,
// which keeps the name under which the target is stored. Then the target holds its former contents
// or the whole payload, and no other file is left beside it. A failure that passes is tried again;
// one that says the disk or the path is bad, or a failure of the move, leaves the target as it was.
// Only where the folder takes no new file, or the target is a mount of its own, is the target
// written over in place, with a way back kept until that is flushed (README.md). A target that
// Windows would not let a program write (read-only, hidden, system, held open, a folder) is refused
// before anything is written, and so is a payload that does not agree with the sum that the build
// stored beside it (replace/stored_payload.h). A failure shows its message box, captioned with
// payloadName as passed (a damaged payload: the platform's own, PlatformTellDamaged), before it
// returns. Neither argument is changed.
ExtractStatus ExtractPayload(const char *targetPath, const char *payloadName);
