#include "host/script/pool_allocator.h"

#include <bit>
#include <cstring>

namespace tvx {
namespace {

constexpr uint32_t kSmallBins = 64;   // payloads 8, 16, ... 512: one size each
constexpr uint32_t kLargeBins = 12;   // (512, 1K], (1K, 2K], ... (1M, 2M]
constexpr uint32_t kBins = kSmallBins + kLargeBins;
constexpr uint32_t kSmallLimit = kSmallBins * 8;
constexpr uint32_t kMinFree = 8;      // room for the bin link and the size tag
constexpr uint32_t kPrevFree = 1;     // size bit: the block before is free
constexpr uint32_t kQuick = 2;        // size bit: freed, waiting in a quick list

uint32_t BinOf(uint32_t payload) {
  if (payload <= kSmallLimit) return payload / 8 - 1;
  uint32_t bin = kSmallBins + uint32_t(std::bit_width(payload - 1)) - 10;  // 513..1024 -> first large bin
  return bin < kBins ? bin : kBins - 1;
}

}  // namespace

struct PoolAllocator::Head {
  uint32_t bins[kBins];  // first block of each bin, 0 when empty
  // Small blocks freed but not merged yet, one list per size: a script that
  // keeps making strings of the sizes it just let go gets them back without
  // any splitting or merging. Merged for good when an allocation fails.
  uint32_t quick[kSmallBins];
  uint64_t nonempty[2];  // bit b: bins[b] is not empty
  uint32_t first;        // offset of the first block
  uint32_t end;          // offset of the sentinel header after the last block
};

struct PoolAllocator::Block {
  uint32_t link;  // own offset when allocated, next in bin when free
  uint32_t size;  // payload bytes, with kPrevFree in bit 0
  uint32_t payload() const { return size & ~7u; }
  // Free and mergeable (a block in a quick list counts as in use).
  bool IsFree(uint32_t self) const { return link != self && !(size & kQuick); }
};

PoolAllocator::Head* PoolAllocator::head() const { return reinterpret_cast<Head*>(base_); }
PoolAllocator::Block* PoolAllocator::At(uint32_t offset) const { return reinterpret_cast<Block*>(origin_ + offset); }
uint32_t PoolAllocator::Offset(const void* p) const { return uint32_t(static_cast<const char*>(p) - origin_); }

// A free block's first payload word: the previous block of its bin (0: none).
static uint32_t& PrevInBin(char* origin, uint32_t block) {
  return *reinterpret_cast<uint32_t*>(origin + block + PoolAllocator::kHeader);
}

void PoolAllocator::Format() {
  constexpr uint32_t head_size = (sizeof(Head) + 7u) & ~7u;
  Head* h = head();
  std::memset(h, 0, sizeof(Head));
  h->first = Offset(base_) + head_size;
  h->end = Offset(base_) + size_ - kHeader;
  // The sentinel looks allocated, so nothing merges past the end.
  At(h->end)->link = h->end;
  At(h->end)->size = 0;
  MarkFree(h->first, h->end - h->first - kHeader);
  Insert(h->first);
}

// Writes the free block's size tag and tells the next block.
void PoolAllocator::MarkFree(uint32_t block, uint32_t payload) {
  Block* b = At(block);
  b->size = payload | (b->size & kPrevFree);
  *reinterpret_cast<uint32_t*>(origin_ + block + kHeader + payload - 4) = payload;
  At(block + kHeader + payload)->size |= kPrevFree;
}

void PoolAllocator::Insert(uint32_t block) {
  Head* h = head();
  uint32_t bin = BinOf(At(block)->payload());
  uint32_t first = h->bins[bin];
  At(block)->link = first;
  PrevInBin(origin_, block) = 0;
  if (first) PrevInBin(origin_, first) = block;
  h->bins[bin] = block;
  h->nonempty[bin / 64] |= uint64_t(1) << (bin % 64);
}

void PoolAllocator::Unlink(uint32_t block) {
  Head* h = head();
  uint32_t bin = BinOf(At(block)->payload());
  uint32_t next = At(block)->link;
  uint32_t prev = PrevInBin(origin_, block);
  if (prev) At(prev)->link = next;
  else h->bins[bin] = next;
  if (next) PrevInBin(origin_, next) = prev;
  if (!h->bins[bin]) h->nonempty[bin / 64] &= ~(uint64_t(1) << (bin % 64));
}

void* PoolAllocator::Allocate(uint32_t size) {
  uint32_t want = size < kMinFree ? kMinFree : (size + 7u) & ~7u;
  if (want > size_) return nullptr;
  Head* h = head();
  if (want <= kSmallLimit) {
    uint32_t& quick = h->quick[want / 8 - 1];
    if (uint32_t b = quick) {
      quick = At(b)->link;
      At(b)->size &= ~kQuick;
      At(b)->link = b;
      return origin_ + b + kHeader;
    }
  }
  void* p = Take(want);
  if (!p && Consolidate()) p = Take(want);
  return p;
}

// Merges every block of the quick lists; false when there was none.
bool PoolAllocator::Consolidate() {
  Head* h = head();
  bool any = false;
  for (uint32_t& quick : h->quick) {
    while (uint32_t b = quick) {
      quick = At(b)->link;
      At(b)->size &= ~kQuick;
      At(b)->link = b;
      Release(b);
      any = true;
    }
  }
  return any;
}

// A block of exactly want bytes (or a little more) from the bins.
void* PoolAllocator::Take(uint32_t want) {
  Head* h = head();
  uint32_t found = 0;
  for (uint32_t bin = BinOf(want); bin < kBins && !found; ++bin) {
    uint64_t bits = h->nonempty[bin / 64] >> (bin % 64);
    if (!bits) {  // nothing left in this word: skip to the next one
      bin = (bin / 64 + 1) * 64 - 1;
      continue;
    }
    bin += uint32_t(std::countr_zero(bits));
    if (bin >= kBins) break;
    // Small bins hold one size; a large bin's blocks may still be too small.
    for (uint32_t b = h->bins[bin]; b; b = At(b)->link)
      if (At(b)->payload() >= want) {
        found = b;
        break;
      }
  }
  if (!found) return nullptr;
  Unlink(found);
  Block* b = At(found);
  uint32_t have = b->payload();
  if (have - want >= kHeader + kMinFree) {
    uint32_t rest = found + kHeader + want;
    At(rest)->size = 0;  // the block before it is in use
    MarkFree(rest, have - want - kHeader);
    Insert(rest);
    b->size = want | (b->size & kPrevFree);
  } else {
    At(found + kHeader + have)->size &= ~kPrevFree;
  }
  b->link = found;
  return origin_ + found + kHeader;
}

bool PoolAllocator::IsAllocated(const void* payload, uint32_t* header) const {
  if (!payload) return false;
  const char* p = static_cast<const char*>(payload);
  const Head* h = head();
  if (p < origin_ + h->first + kHeader || p >= origin_ + h->end || (Offset(p) & 7u)) return false;
  uint32_t off = Offset(p) - kHeader;
  if (At(off)->link != off) return false;
  *header = off;
  return true;
}

uint32_t PoolAllocator::BlockSize(const void* block) const {
  uint32_t off;
  return IsAllocated(block, &off) ? At(off)->payload() : 0;
}

void PoolAllocator::Free(void* block) {
  uint32_t off;
  if (!IsAllocated(block, &off)) return;
  uint32_t payload = At(off)->payload();
  if (payload <= kSmallLimit) {
    uint32_t& quick = head()->quick[payload / 8 - 1];
    At(off)->link = quick;  // no longer its own: Free refuses it from now on
    At(off)->size |= kQuick;
    quick = off;
    return;
  }
  Release(off);
}

// Returns an allocated block to the bins, merged with its free neighbours.
void PoolAllocator::Release(uint32_t off) {
  At(off)->link = 0;  // no longer its own: Free refuses it from now on
  uint32_t payload = At(off)->payload();
  uint32_t next = off + kHeader + payload;
  if (At(next)->IsFree(next)) {  // the next block is free: absorb it
    Unlink(next);
    payload += kHeader + At(next)->payload();
  }
  if (At(off)->size & kPrevFree) {  // so is the one before: it absorbs this
    uint32_t prev_payload = *reinterpret_cast<uint32_t*>(origin_ + off - 4);
    uint32_t prev = off - kHeader - prev_payload;
    Unlink(prev);
    payload += kHeader + prev_payload;
    off = prev;
  }
  MarkFree(off, payload);
  Insert(off);
}

PoolStats PoolAllocator::Statistics() {
  Consolidate();
  PoolStats s{0, 0, 0};
  const Head* h = head();
  for (uint32_t bin = 0; bin < kBins; ++bin)
    for (uint32_t b = h->bins[bin]; b; b = At(b)->link) {
      uint32_t payload = At(b)->payload();
      s.free_bytes += payload;
      if (payload > s.largest_free) s.largest_free = payload;
      ++s.free_blocks;
    }
  return s;
}

}  // namespace tvx
