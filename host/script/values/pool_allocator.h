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
// caller holds the pool's lock, except around Cache and Uncache.
#pragma once
#include <atomic>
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
  static constexpr uint32_t kSmallBins = 64;  // payloads 8, 16, ... 512: one size each
  static constexpr uint32_t kLargeBins = 12;  // (512, 1K], (1K, 2K], ... (1M, 2M]
  static constexpr uint32_t kBins = kSmallBins + kLargeBins;
  static constexpr uint32_t kSmallLimit = kSmallBins * 8;
  static constexpr uint32_t kMinFree = 8;  // room for the bin link and the size tag
  static constexpr uint32_t kPrevFree = 1;  // size bit: the block before is free
  static constexpr uint32_t kQuick = 2;  // size bit: freed, waiting in a quick list
  static constexpr uint32_t kCached = 1;  // link bit: freed into a thread's cache

  // Offsets are relative to origin (the arena base); the pool is size bytes
  // of zero-filled memory at base.
  PoolAllocator(char* origin, char* base, uint32_t size) : origin_(origin), base_(base), size_(size) {}

  // Lays out an empty pool.
  void Format();
  // Payload of at least size bytes, or null.
  void* Allocate(uint32_t size) {
    uint32_t want = size < kMinFree ? kMinFree : (size + 7u) & ~7u;
    if (want <= kSmallLimit) {  // inline: most of what a running script asks for
      uint32_t& quick = head()->quick[want / 8 - 1];
      if (uint32_t b = quick) {
        quick = At(b)->link;
        At(b)->size &= ~kQuick;
        At(b)->link = b;
        return origin_ + b + kHeader;
      }
    }
    return AllocateFromBins(want);
  }
  // Returns a block handed out by Allocate; anything else is ignored.
  void Free(void* block) {
    uint32_t off;
    if (!IsAllocated(block, &off)) return;
    uint32_t payload = At(off)->payload();
    if (payload > kSmallLimit) return Release(off);
    uint32_t& quick = head()->quick[payload / 8 - 1];
    At(off)->link = quick;  // no longer its own: Free refuses it from now on
    At(off)->size |= kQuick;
    quick = off;
  }
  // Payload size of an allocated block, 0 for anything else.
  uint32_t BlockSize(const void* block) const;

  // A thread's cache holds small blocks that it freed, without the lock:
  // the block stays out of the pool (never merged, refused by Free), and
  // the two header words that a neighbour's merge may touch meanwhile are
  // accessed atomically. Cache takes an allocated block of at most limit
  // payload bytes and returns its header offset (0: refused, unchanged);
  // Uncache hands it out again.
  uint32_t Cache(void* block, uint32_t limit, uint32_t* payload);
  void* Uncache(uint32_t header) {
    LinkWord(header).store(header, std::memory_order_relaxed);
    return origin_ + header + kHeader;
  }
  // Merges what can be merged first, so the figures show the pool's shape.
  PoolStats Statistics();

 private:
  struct Head {
    uint32_t bins[kBins];  // first block of each bin, 0 when empty
    // Small blocks freed but not merged yet, one list per size: a script that
    // keeps making strings of the sizes it just let go gets them back without
    // any splitting or merging. Merged for good when an allocation fails.
    uint32_t quick[kSmallBins];
    uint64_t nonempty[2];  // bit b: bins[b] is not empty
    uint32_t first;        // offset of the first block
    uint32_t end;          // offset of the sentinel header after the last block
  };
  struct Block {
    uint32_t link;  // own offset when allocated, next in bin when free
    uint32_t size;  // payload bytes, with kPrevFree in bit 0
    uint32_t payload() const { return size & ~7u; }
    // Free and mergeable (a block in a quick list or a cache counts as in
    // use). Its link may be changing in a cache's hands: read atomically.
    bool IsFree(uint32_t self) const {
      uint32_t l = std::atomic_ref(const_cast<uint32_t&>(link)).load(std::memory_order_relaxed);
      return l != self && !(l & kCached) && !(size & kQuick);
    }
  };
  std::atomic_ref<uint32_t> LinkWord(uint32_t header) const { return std::atomic_ref(At(header)->link); }
  std::atomic_ref<uint32_t> SizeWord(uint32_t header) const { return std::atomic_ref(At(header)->size); }

  Head* head() const { return reinterpret_cast<Head*>(base_); }
  Block* At(uint32_t offset) const { return reinterpret_cast<Block*>(origin_ + offset); }
  uint32_t Offset(const void* p) const { return uint32_t(static_cast<const char*>(p) - origin_); }
  bool IsAllocated(const void* payload, uint32_t* header) const {
    if (!payload) return false;
    const char* p = static_cast<const char*>(payload);
    const Head* h = head();
    if (p < origin_ + h->first + kHeader || p >= origin_ + h->end || (Offset(p) & 7u)) return false;
    uint32_t off = Offset(p) - kHeader;
    if (At(off)->link != off) return false;
    *header = off;
    return true;
  }
  void* AllocateFromBins(uint32_t want);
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
