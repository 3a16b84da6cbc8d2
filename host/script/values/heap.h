// The runner heap: one pool per runner, carved out of a process-wide arena so
// that a 32-bit offset from the arena base names any block of any runner.
//
// Thread: a pool belongs to its runner; its lock serialises allocations made
// from the runner's threads (runner thread, interpreter thread, libraries
// called on them).
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "tarvix/runner.h"
#include "tarvix/value.h"

namespace tvx {

// The pool's lock. Held only for a free-list walk and almost never contended
// (the runner's own threads), so a spin costs far less than a mutex.
class PoolLock {
 public:
  void lock() {
    while (flag_.exchange(true, std::memory_order_acquire))
      while (flag_.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() { flag_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> flag_{false};
};

}  // namespace tvx

struct TvxHeap {
  char* pool;        // start of the pool (its slot in the arena)
  uint32_t slot;
  tvx::PoolLock lock;  // guards the free list
  ObjectRec* live_objects;   // every object not yet deleted, for the sweep at the end
  // The size of the last request the pool could not serve (0: none since
  // the last look), so that the error it causes can say why.
  std::atomic<uint32_t> refused;
  // Modules opened by this heap; closed for good when the heap goes.
  void* modules[64];
  uint32_t nmodules;
};

namespace tvx {

constexpr uint32_t kPoolSize = 0xFFFF0;       // 1,048,560 bytes per runner
constexpr uint32_t kSlotSize = 0x100000;      // one arena slot per pool
constexpr uint32_t kBlockHeader = 8;
// Large enough for a vector of 10000 Evalues, which a single ChMalloc could
// not hold: vectors are the one allocation allowed past the request limit.
constexpr uint32_t kLargeRequestMax = 8 + 4 + TVX_VECTOR_MAX * sizeof(Evalue);

// The heap of the calling thread's runner, or none.
TvxHeap* CurrentHeap();
// The heap whose pool holds this address, or none.
TvxHeap* HeapOf(const void* p);

void* HeapAlloc(TvxHeap* heap, uint32_t size, uint32_t limit = TVX_CHMALLOC_MAX);
// Gives the calling thread a cache of small freed blocks for this heap (or
// none), returning what an earlier one held. Only the thread that runs the
// heap's script keeps one; the heap's end drops it (on that thread).
void HeapBindThreadCache(TvxHeap* heap);
void HeapFree(TvxHeap* heap, void* block);
// Payload size of an allocated block (as handed out), 0 for anything else.
uint32_t HeapBlockSize(TvxHeap* heap, const void* block);
// Whether the pool is full: the last request it refused still finds no
// block. Forgets the refusal.
bool HeapExhausted(TvxHeap* heap);
// Sum of free payload bytes and the largest free block (for tests and limits).
struct HeapStats {
  uint32_t free_bytes;
  uint32_t largest_free;
  uint32_t free_blocks;
};
HeapStats HeapStatistics(TvxHeap* heap);

// Counted blocks: an 8-byte header (the reference count) before the payload.
void* CountedAlloc(TvxHeap* heap, uint32_t size, uint32_t limit = TVX_CHMALLOC_MAX);
inline uint32_t& RefCount(void* payload) { return *reinterpret_cast<uint32_t*>(static_cast<char*>(payload) - 8); }

}  // namespace tvx

extern "C" {
// Runner heap set-up, on the runner thread. Returns the pool or none.
void* ChHeapInit(RunnerRec* runner);
void ChHeapDestroy(RunnerRec* runner);
}
