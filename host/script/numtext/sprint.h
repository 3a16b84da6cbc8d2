// The Sprint forms of values, for the natives that build text from them.
#pragma once
#include <cstddef>

#include "tarvix/value.h"

namespace tvx {

// As Sprint; returns the length of the text written.
size_t SprintText(char* out, size_t size, int count, const Evalue* value0);

// The same text (at most size - 1 characters) as a new counted string of the
// calling runner's heap, made without an intermediate copy; none when out of
// memory.
char* SprintString(size_t size, int count, const Evalue* value0);

}  // namespace tvx
