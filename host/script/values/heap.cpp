#include "host/script/values/heap.h"

#include <sys/mman.h>

#include <cstring>
#include <mutex>
#include <new>

#include "host/script/values/pool_allocator.h"
#include "host/script/values/symlist.h"
#include "host/script/values/value_internal.h"

char* TvxArenaBase = nullptr;

namespace tvx {
namespace {

// A gigabyte of address space, never committed until a runner uses a slot.
// Slot 0 is never handed out, so offset 0 always means "none".
constexpr uint32_t kSlots = 1024;

std::once_flag g_arena_once;
std::mutex g_slots_mutex;
TvxHeap* g_slot_heap[kSlots];  // guarded by g_slots_mutex for writes

void ReserveArena() {
  size_t bytes = size_t(kSlots) * kSlotSize;
  void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p != MAP_FAILED) TvxArenaBase = static_cast<char*>(p);
}

inline PoolAllocator Pool(TvxHeap* heap) { return PoolAllocator(TvxArenaBase, heap->pool, kPoolSize); }

}  // namespace

TvxHeap* CurrentHeap() {
  RunnerRec* r = TvxCurrentRunner();
  return r ? r->heap : nullptr;
}

TvxHeap* HeapOf(const void* p) {
  if (!TvxArenaBase || !p) return nullptr;
  uintptr_t off = uintptr_t(static_cast<const char*>(p) - TvxArenaBase);
  if (static_cast<const char*>(p) < TvxArenaBase || off >= uintptr_t(kSlots) * kSlotSize) return nullptr;
  return g_slot_heap[off / kSlotSize];
}

// Small blocks that the script thread freed, handed back to it without the
// pool's lock: its atomic exchange, twice per string built, was most of what
// string building cost. A few blocks per size, so that little memory waits.
namespace {

constexpr uint32_t kCacheLimit = 256;  // payload bytes
constexpr uint32_t kCacheClasses = kCacheLimit / 8;
constexpr uint8_t kCacheDepth = 4;

struct ThreadCache {
  TvxHeap* heap;
  uint32_t first[kCacheClasses];  // header offsets, linked through the payload
  uint8_t count[kCacheClasses];
};
thread_local ThreadCache t_cache;

uint32_t& NextCached(uint32_t header) {
  return *reinterpret_cast<uint32_t*>(TvxArenaBase + header + PoolAllocator::kHeader);
}

// Returns every cached block to the pool. Thread: the cache's own.
void FlushCache() {
  TvxHeap* heap = t_cache.heap;
  if (!heap) return;
  std::lock_guard guard(heap->lock);
  PoolAllocator pool = Pool(heap);
  for (uint32_t c = 0; c < kCacheClasses; ++c) {
    while (uint32_t b = t_cache.first[c]) {
      t_cache.first[c] = NextCached(b);
      pool.Free(pool.Uncache(b));
    }
    t_cache.count[c] = 0;
  }
}

}  // namespace

void HeapBindThreadCache(TvxHeap* heap) {
  FlushCache();
  t_cache = ThreadCache{};
  t_cache.heap = heap;
}

void* HeapAlloc(TvxHeap* heap, uint32_t size, uint32_t limit) {
  if (!heap || size > limit) return nullptr;
  if (heap == t_cache.heap && size <= kCacheLimit) {
    uint32_t c = size ? (size - 1) / 8 : 0;
    if (uint32_t b = t_cache.first[c]) {
      t_cache.first[c] = NextCached(b);
      --t_cache.count[c];
      return Pool(heap).Uncache(b);
    }
  }
  void* p;
  {
    std::lock_guard guard(heap->lock);
    p = Pool(heap).Allocate(size);
  }
  if (!p && heap == t_cache.heap) {  // what the cache holds may be enough
    FlushCache();
    std::lock_guard guard(heap->lock);
    p = Pool(heap).Allocate(size);
  }
  if (!p) heap->refused.store(size, std::memory_order_relaxed);
  return p;
}

bool HeapExhausted(TvxHeap* heap) {
  uint32_t wanted = heap ? heap->refused.exchange(0, std::memory_order_relaxed) : 0;
  return wanted && HeapStatistics(heap).largest_free < wanted;
}

uint32_t HeapBlockSize(TvxHeap* heap, const void* block) {
  if (!heap) return 0;
  std::lock_guard guard(heap->lock);
  return Pool(heap).BlockSize(block);
}

void HeapFree(TvxHeap* heap, void* block) {
  if (!heap) return;
  if (heap == t_cache.heap) {
    uint32_t payload;
    if (uint32_t b = Pool(heap).Cache(block, kCacheLimit, &payload)) {
      uint32_t c = payload / 8 - 1;
      if (t_cache.count[c] < kCacheDepth) {
        NextCached(b) = t_cache.first[c];
        t_cache.first[c] = b;
        ++t_cache.count[c];
        return;
      }
      block = Pool(heap).Uncache(b);
    }
  }
  std::lock_guard guard(heap->lock);
  Pool(heap).Free(block);
}

HeapStats HeapStatistics(TvxHeap* heap) {
  if (heap == t_cache.heap) FlushCache();
  std::lock_guard guard(heap->lock);
  PoolStats p = Pool(heap).Statistics();
  return HeapStats{p.free_bytes, p.largest_free, p.free_blocks};
}

void* CountedAlloc(TvxHeap* heap, uint32_t size, uint32_t limit) {
  if (size > limit - kBlockHeader) return nullptr;
  auto* p = static_cast<char*>(HeapAlloc(heap, size + 8, limit));
  if (!p) return nullptr;
  std::memset(p, 0, 8);
  return p + 8;
}

static TvxHeap* NewHeap() {
  std::call_once(g_arena_once, ReserveArena);
  if (!TvxArenaBase) return nullptr;
  std::lock_guard guard(g_slots_mutex);
  for (uint32_t slot = 1; slot < kSlots; ++slot) {
    if (g_slot_heap[slot]) continue;
    char* pool = TvxArenaBase + size_t(slot) * kSlotSize;
    if (mprotect(pool, kPoolSize, PROT_READ | PROT_WRITE) != 0) return nullptr;
    auto* heap = new (std::nothrow) TvxHeap{};
    if (!heap) {
      mprotect(pool, kPoolSize, PROT_NONE);
      return nullptr;
    }
    heap->pool = pool;
    heap->slot = slot;
    Pool(heap).Format();
    g_slot_heap[slot] = heap;
    return heap;
  }
  return nullptr;
}

static void DeleteHeap(TvxHeap* heap) {
  std::lock_guard guard(g_slots_mutex);
  // Returning the pages keeps the next pool zero-filled; the slot stays
  // inaccessible until reused, so a stale address faults instead of reading.
  madvise(heap->pool, kPoolSize, MADV_DONTNEED);
  mprotect(heap->pool, kPoolSize, PROT_NONE);
  g_slot_heap[heap->slot] = nullptr;
  delete heap;
}

}  // namespace tvx

using namespace tvx;

extern "C" {

void* ChMalloc(uint32_t size) { return HeapAlloc(CurrentHeap(), size); }

void* ChAlloc(uint32_t size) {
  void* p = ChMalloc(size);
  if (p) std::memset(p, 0, size);
  return p;
}

// Counts are 16-bit; a wider one is refused, not cut to its low bits, which
// handed back a block shorter than asked for. Refusing loses nothing: such
// a count of any non-empty element is past the block limit anyway.
void* ChCalloc(uint32_t count, uint32_t size) {
  if (count > 0xFFFFu) return nullptr;
  uint64_t total = uint64_t(count) * size;
  return total > TVX_CHMALLOC_MAX ? nullptr : ChAlloc(uint32_t(total));
}

void* ChRealloc(void* block, uint32_t size) {
  TvxHeap* heap = block ? HeapOf(block) : CurrentHeap();
  if (!block) return HeapAlloc(heap, size);
  uint32_t old_size = HeapBlockSize(heap, block);
  void* fresh = HeapAlloc(heap, size);
  if (!fresh) return nullptr;
  std::memcpy(fresh, block, old_size < size ? old_size : size);
  HeapFree(heap, block);
  return fresh;
}

void ChFree(void* block) { HeapFree(HeapOf(block), block); }

void* ChCountedAlloc(uint32_t size) { return CountedAlloc(CurrentHeap(), size); }

void* ChHeapInit(RunnerRec* runner) {
  TvxHeap* heap = NewHeap();
  if (!heap) return nullptr;
  runner->heap = heap;
  runner->libraries = SymListNew(heap);
  runner->globals = runner->libraries ? SymListNew(heap) : nullptr;
  if (!runner->globals) {
    runner->heap = nullptr;
    runner->libraries = nullptr;
    DeleteHeap(heap);
    return nullptr;
  }
  return heap->pool;
}

void ChHeapDestroy(RunnerRec* runner) {
  TvxHeap* heap = runner->heap;
  if (!heap) return;
  if (heap == t_cache.heap) HeapBindThreadCache(nullptr);
  // Globals first, so objects die while their libraries are still loaded;
  // then whatever a cycle kept alive; the libraries last.
  SymListFree(runner->globals);
  runner->globals = nullptr;
  SweepLiveObjects(heap);
  SymListFree(runner->libraries);
  runner->libraries = nullptr;
  CloseHeapModules(heap);
  runner->heap = nullptr;
  DeleteHeap(heap);
}

}  // extern "C"
