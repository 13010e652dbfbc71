// A payload that travels in the program, found by its name, expanded, and held to its sum.
#pragma once

#include <cstdint>

#include "payload/record.h"

// What came of a payload looked for.
enum PayloadCheck : int32_t {
    PayloadSound,   // expanded, and just what the build packed
    PayloadMissing, // no record of that name is stored
    PayloadDamaged, // a record is stored, but not as the build made it (payload/sum.h)
};

// Finds the record stored under payloadName (matched without regard to case), expands it into
// ExpandBuffer, its expanded length in *expanded, and holds the result to the sum that the build
// stored beside it. PayloadDamaged where the record cannot be loaded (its compressedLength runs
// past its stored bytes), its stream breaks the format, no sum is stored beside it, or the
// expanded bytes, their length or the record's stamp differ from the sum: writing a wrong
// executable over the game would be worse than writing nothing.
PayloadCheck LoadStoredPayload(const char *payloadName, PayloadRecord *record, int32_t *expanded);

// As LoadStoredPayload, for a caller that needs no more than the expanded bytes: their length, or
// -1 where the payload is not sound.
int32_t ExpandStoredPayload(const char *payloadName);
