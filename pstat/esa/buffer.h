// The circular buffer behind the CB_ exports, and the two FIR kinds a
// buffer can run as a stage of an ESA filter chain. Owned by the thread
// that fills it; see tarvix/circ_buffer.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tarvix/circ_buffer.h"

namespace tvx::pstat::esa {

enum class FilterKind : uint32_t {
  kStage,  // 73 taps, table by decimation
  kFinal,  // order = capacity, table by order
};

}  // namespace tvx::pstat::esa

// Invariants: 0 < capacity; count <= capacity; write < capacity; stride is
// the element size rounded up to keep every element aligned. The elements
// follow the record in the same locked block.
struct CircBuffer {
  uint32_t capacity;
  uint32_t count;  // saturates at capacity
  uint32_t write;  // the next slot; the oldest element once full
  uint32_t read;   // nothing moves it: CB_Size measures from it
  uint32_t element_size;
  size_t stride;
  uint32_t decimation;  // outputs every that many inputs; 0 in a plain buffer
  uint32_t output_counter;
  tvx::pstat::esa::FilterKind kind;
  CircBuffer* next;  // the next stage of a chain
  unsigned char* elements;
};

namespace tvx::pstat::esa {

// Null when a size is 0 or memory is short.
CircBuffer* NewBuffer(uint32_t element_size, uint32_t capacity, uint32_t decimation, FilterKind kind);

inline void* Slot(CircBuffer& b, uint32_t position) { return b.elements + position * b.stride; }

inline void* Enqueue(CircBuffer& b) {
  void* slot = Slot(b, b.write);
  b.write = b.write + 1 == b.capacity ? 0 : b.write + 1;
  if (b.count < b.capacity) ++b.count;
  return slot;
}

// False when the buffer's elements are too small to hold the record or the
// filter has no table for it.
bool Filter(const CircBuffer& b, EsaElement* out);

}  // namespace tvx::pstat::esa
