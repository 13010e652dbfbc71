// A payload that travels in the program, found by its name and expanded.
#pragma once

#include <cstdint>

#include "payload/record.h"

// Finds the record stored under payloadName (matched without regard to case) and expands it into
// ExpandBuffer, its expanded length in *expanded. False where there is no such record, or one
// that cannot be loaded: one whose compressedLength runs past its stored bytes, or whose stream
// breaks the format, as writing half a decoded executable over the game would be worse than
// writing nothing.
bool LoadStoredPayload(const char *payloadName, PayloadRecord *record, int32_t *expanded);

// As LoadStoredPayload, for a caller that needs no more than the expanded bytes: their length, or
// -1.
int32_t ExpandStoredPayload(const char *payloadName);
