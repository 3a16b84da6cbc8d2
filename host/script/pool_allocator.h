// The block allocator inside one runner pool.
//
// Every block has an 8-byte header ahead of its payload: a link word and the
// payload size. An allocated block's link is the header's own offset, which
// is how Free recognises a block it handed out; a free block's link is the
// next block of its bin. Free blocks also keep the previous block of their
// bin in their first payload word and their size in their last one (the
// boundary tag), so that freeing merges with both neighbours at once and
// allocation takes a block from the smallest bin that can serve it: no walk
// over the pool. Small blocks go to a quick list of their size when freed and
// are merged only when an allocation would otherwise fail. Payloads are
// multiples of 8 bytes, 8-aligned.
//
// A view over the pool's memory; the pool keeps all state. Thread: the
// caller holds the pool's lock.
#pragma once
#include <cstdint>

namespace tvx {

struct PoolStats {
  uint32_t free_bytes;
  uint32_t largest_free;
  uint32_t free_blocks;
};

class PoolAllocator {
 public:
  static constexpr uint32_t kHeader = 8;

  // Offsets are relative to origin (the arena base); the pool is size bytes
  // of zero-filled memory at base.
  PoolAllocator(char* origin, char* base, uint32_t size) : origin_(origin), base_(base), size_(size) {}

  // Lays out an empty pool.
  void Format();
  // Payload of at least size bytes, or null.
  void* Allocate(uint32_t size);
  // Returns a block handed out by Allocate; anything else is ignored.
  void Free(void* block);
  // Payload size of an allocated block, 0 for anything else.
  uint32_t BlockSize(const void* block) const;
  // Merges what can be merged first, so the figures show the pool's shape.
  PoolStats Statistics();

 private:
  struct Head;
  struct Block;

  Head* head() const;
  Block* At(uint32_t offset) const;
  uint32_t Offset(const void* p) const;
  bool IsAllocated(const void* payload, uint32_t* header) const;
  void Insert(uint32_t block);
  void Unlink(uint32_t block);
  void MarkFree(uint32_t block, uint32_t payload);
  void* Take(uint32_t want);
  void Release(uint32_t block);
  bool Consolidate();

  char* origin_;
  char* base_;
  uint32_t size_;
};

}  // namespace tvx
