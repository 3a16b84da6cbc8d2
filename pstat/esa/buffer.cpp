#include "pstat/esa/buffer.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "pstat/esa/esa_coefficients.h"
#include "tarvix/global_memory.h"

namespace tvx::pstat::esa {
namespace {

constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t kHeader = (sizeof(CircBuffer) + kAlign - 1) / kAlign * kAlign;

float At(const CircBuffer& b, uint32_t position, size_t offset) {
  float v;
  std::memcpy(&v, b.elements + position * b.stride + offset, sizeof v);
  return v;
}

}  // namespace

constexpr size_t kMaxBytes = size_t(1) << 30;

CircBuffer* NewBuffer(uint32_t element_size, uint32_t capacity, uint32_t decimation, FilterKind kind) {
  if (element_size == 0 || capacity == 0) return nullptr;
  // In 64 bits: a stride of at most 2^32 times a 32-bit capacity cannot wrap.
  const size_t stride = (size_t(element_size) + kAlign - 1) / kAlign * kAlign;
  // The buffer is locked in memory: a size past any sensible one is refused
  // here rather than asked of the system.
  if (stride * capacity > kMaxBytes) return nullptr;
  void* block = GlobalAllocLocked(kHeader + stride * capacity);
  if (!block) return nullptr;
  auto* b = new (block) CircBuffer{};
  b->capacity = capacity;
  b->element_size = element_size;
  b->stride = stride;
  b->decimation = decimation;
  b->kind = kind;
  b->elements = static_cast<unsigned char*>(block) + kHeader;
  return b;
}

// Sums from the newest element back to the oldest (k = 0), which lends the
// result its range.
bool Filter(const CircBuffer& b, EsaElement* out) {
  if (b.element_size < sizeof(EsaElement)) return false;
  const float* w = b.kind == FilterKind::kStage ? StageTable(b.decimation) : FinalTable(b.capacity);
  if (!w) return false;
  const uint32_t last = b.kind == FilterKind::kStage ? kStageTaps - 1 : b.capacity;
  double x = 0, y = 0;
  for (uint32_t k = last + 1; k-- > 0;) {
    const uint32_t p = uint32_t((uint64_t(b.write) + k) % b.capacity);
    x += double(w[k]) * At(b, p, offsetof(EsaElement, current));
    y += double(w[k]) * At(b, p, offsetof(EsaElement, voltage));
  }
  EsaElement r{};
  r.range = b.elements[b.write * b.stride + offsetof(EsaElement, range)];
  r.current = float(x);
  r.voltage = float(y);
  *out = r;
  return true;
}

}  // namespace tvx::pstat::esa

using namespace tvx::pstat::esa;

extern "C" {

CircBuffer* CircBufferCreate(uint32_t element_size, uint32_t capacity) {
  return NewBuffer(element_size, capacity, 0, FilterKind::kStage);
}

void CB_Delete(CircBuffer* b) {
  if (!b) return;
  b->~CircBuffer();
  GlobalFreeLocked(b);
}

void* CB_Enque(CircBuffer* b) { return b ? Enqueue(*b) : nullptr; }

void* CB_Deque(CircBuffer* b, uint32_t position) { return b && position < b->capacity ? Slot(*b, position) : nullptr; }

uint32_t CB_Tail(CircBuffer* b, uint32_t* count) {
  if (!b) return 0;
  if (count) *count = b->count;
  return b->write;
}

uint32_t CB_Length(CircBuffer* b) { return b ? b->count : 0; }
uint32_t CB_MaxLength(CircBuffer* b) { return b ? b->capacity : 0; }
int32_t CB_StageFull(CircBuffer* b) { return b && b->count == b->capacity ? 1 : 0; }

// Read and write meet both when the buffer is empty and when the writes
// have come round to the read position: the count tells them apart.
uint32_t CB_Size(CircBuffer* b) {
  if (!b || b->count == 0) return 0;
  return b->read < b->write ? b->write - b->read : b->write + b->capacity - b->read;
}

int32_t CB_Reset(CircBuffer* b) {
  if (!b) return 0;
  b->write = b->count = 0;
  return 1;
}

uint32_t CB_IncrOutputCntr(CircBuffer* b) { return b ? ++b->output_counter : 0; }

void CB_ResetOutputCntr(CircBuffer* b) {
  if (b) b->output_counter = 0;
}

uint32_t CB_OutputFreq(CircBuffer* b) { return b ? b->decimation : 0; }

EsaElement* CB_FilterFnc(EsaElement* out, CircBuffer* b) { return out && b && Filter(*b, out) ? out : nullptr; }

CircBuffer* CB_NextFilterStage(CircBuffer* b) { return b ? b->next : nullptr; }

}  // extern "C"
