// A file's bytes at an offset, read or written until every one of them is done, over the
// platform's single reads and writes, each of which may do fewer than asked.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Reads size bytes of the file from offset on; false where fewer can be read.
bool ReadAt(int32_t file, uint64_t offset, void *data, uint32_t size);

// Writes size bytes into the file from offset on; false, with *failure, where not all of them are
// stored.
bool WriteAt(int32_t file, uint64_t offset, const void *data, uint32_t size, FileFailure *failure);
