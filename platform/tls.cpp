#include "platform/tls.h"

#include <array>
#include <atomic>
#include <mutex>

#include "platform/last_error.h"

namespace tvx::plat {

namespace {
// A slot's generation is odd while allocated. A thread's value counts only
// when it was stored under the current generation, so a new allocation
// reads as null everywhere without touching other threads' storage.
std::array<std::atomic<uint32_t>, kTlsSlots> g_generation{};
std::mutex g_alloc_mutex;

struct LocalSlot {
  uint32_t generation = 0;
  void* value = nullptr;
};
thread_local std::array<LocalSlot, kTlsSlots> t_slots;

bool Allocated(DWORD index, uint32_t* generation) {
  if (index >= kTlsSlots) return false;
  *generation = g_generation[index].load(std::memory_order_acquire);
  return (*generation & 1u) != 0;
}
}  // namespace

DWORD TlsAlloc() {
  std::lock_guard lock(g_alloc_mutex);
  for (DWORD i = 0; i < kTlsSlots; ++i) {
    uint32_t g = g_generation[i].load(std::memory_order_relaxed);
    if ((g & 1u) == 0) {
      g_generation[i].store(g + 1, std::memory_order_release);
      return i;
    }
  }
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index) {
  std::lock_guard lock(g_alloc_mutex);
  uint32_t g;
  if (!Allocated(index, &g)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  g_generation[index].store(g + 1, std::memory_order_release);
  return TRUE;
}

void* TlsGetValue(DWORD index) {
  uint32_t g;
  if (!Allocated(index, &g)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  const LocalSlot& s = t_slots[index];
  return s.generation == g ? s.value : nullptr;
}

BOOL TlsSetValue(DWORD index, void* value) {
  uint32_t g;
  if (!Allocated(index, &g)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t_slots[index] = {g, value};
  return TRUE;
}

}  // namespace tvx::plat
