/*
 * Fixed-length vectors of script values held in counted heap blocks: VectorNew makes a zeroed
 * record sized for its elements, VectorVar hands out bounds-checked element slots, and
 * VectorDelete drops each element's reference before freeing the block.
 */
#include <cstring>

#include "host/script/values/value_internal.h"
#include "tarvix/native.h"

using namespace tvx;

extern "C" {

VectorRec* VectorNew(uint32_t count) {
  if (count > TVX_VECTOR_MAX) return nullptr;
  uint32_t bytes = uint32_t(sizeof(VectorRec) + count * sizeof(Evalue));
  auto* v = static_cast<VectorRec*>(CountedAlloc(CurrentHeap(), bytes, kLargeRequestMax));
  if (!v) return nullptr;
  // Zeroed elements carry no counted type bit, so SetNil on an element never set releases nothing.
  std::memset(v, 0, bytes);
  v->count = uint16_t(count);
  return v;
}

Evalue* VectorVar(VectorRec* vector, uint16_t index) {
  if (!vector || index >= vector->count) RunError("Vector index out of bounds.");
  return &vector->elements[index];
}

uint16_t VectorCount(const VectorRec* vector) { return vector ? vector->count : 0; }

void VectorDelete(VectorRec* vector) {
  for (uint16_t k = 0; k < vector->count; ++k) SetNil(&vector->elements[k]);
  ChFree(reinterpret_cast<char*>(vector) - 8);
}

}  // extern "C"
