#include "host/script/values/pool_allocator.h"

#include <bit>
#include <cstring>

namespace tvx {
namespace {

using P = PoolAllocator;

uint32_t BinOf(uint32_t payload) {
  if (payload <= P::kSmallLimit) return payload / 8 - 1;
  uint32_t bin = P::kSmallBins + uint32_t(std::bit_width(payload - 1)) - 10;  // 513..1024 -> first large bin
  return bin < P::kBins ? bin : P::kBins - 1;
}

}  // namespace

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
  SizeWord(block + kHeader + payload).fetch_or(kPrevFree, std::memory_order_relaxed);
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

void* PoolAllocator::AllocateFromBins(uint32_t want) {
  if (want > size_) return nullptr;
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
    SizeWord(found + kHeader + have).fetch_and(~kPrevFree, std::memory_order_relaxed);
  }
  b->link = found;
  return origin_ + found + kHeader;
}

uint32_t PoolAllocator::BlockSize(const void* block) const {
  uint32_t off;
  return IsAllocated(block, &off) ? At(off)->payload() : 0;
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

uint32_t PoolAllocator::Cache(void* block, uint32_t limit, uint32_t* payload) {
  const char* p = static_cast<const char*>(block);
  const Head* h = head();
  if (!p || p < origin_ + h->first + kHeader || p >= origin_ + h->end || (Offset(p) & 7u)) return 0;
  uint32_t off = Offset(p) - kHeader;
  if (LinkWord(off).load(std::memory_order_relaxed) != off) return 0;
  *payload = SizeWord(off).load(std::memory_order_relaxed) & ~7u;
  if (*payload > limit) return 0;
  LinkWord(off).store(off | kCached, std::memory_order_relaxed);
  return off;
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
