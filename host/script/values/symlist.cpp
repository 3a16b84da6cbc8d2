/*
 * Stores names and values in fixed 32-entry chunks reached through a growing chunk table, so an
 * entry never moves once written. Append makes room with Grow, copies the name into the list's
 * heap, fills the entry and then indexes it. The hash index is a table of bucket heads whose
 * chains run through each entry's next field. It is built only once the list holds eight entries
 * and widened as the list grows; until then, lookups scan every entry in order.
 */
#include "host/script/values/symlist.h"

#include <cstring>

#include "host/script/values/heap.h"

using tvx::SymEntry;

namespace {

// Entry splits positions with >>5 and &31, so this value and those shifts must change together.
constexpr uint32_t kChunk = 32;          // entries per chunk
constexpr uint16_t kMaxEntries = 0xFFFE; // 0xFFFF means "not found"
constexpr uint16_t kIndexFrom = 8;       // smaller lists are scanned
constexpr uint16_t kMaxBuckets = 8192;

uint32_t HashName(const char* s) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (; *s; ++s) h = (h ^ uint8_t(*s)) * 16777619u;
  return h;
}

// For example, position 37 is chunk 1, entry 5.
SymEntry* Entry(const SymList* list, uint16_t pos) { return &list->chunks[pos >> 5][pos & 31]; }

// The bucket count must be a power of two because lookups mask the hash with nbuckets - 1. The old
// table is freed only after the new one is allocated, so a failed rehash leaves the existing index
// in use.
bool Rehash(SymList* list, uint16_t nbuckets) {
  auto* buckets = static_cast<uint16_t*>(tvx::HeapAlloc(list->heap, nbuckets * 2u));
  if (!buckets) return false;
  std::memset(buckets, 0, nbuckets * 2u);
  if (list->buckets) tvx::HeapFree(list->heap, list->buckets);
  list->buckets = buckets;
  list->nbuckets = nbuckets;
  // Insert in reverse so that each chain lists positions in ascending order.
  for (int pos = list->count - 1; pos >= 0; --pos) {
    SymEntry* e = Entry(list, uint16_t(pos));
    uint16_t& head = buckets[e->hash & (nbuckets - 1)];
    // Example: positions 2 and 9 share a bucket. 9 is pushed first and 2 then goes in front, so
    // the chain reads 2, 9.
    e->next = head;
    head = uint16_t(pos + 1);
  }
  return true;
}

// Keeps chains in ascending position order so the first hit is the first match.
void IndexAppend(SymList* list, uint16_t pos) {
  // count already includes pos here, so the eighth append (pos 7) builds the first index over all
  // eight entries.
  if (list->count < kIndexFrom) return;
  // With eight entries and no index, n is 16. When count reaches 33 (above 2 × 16), n becomes 32,
  // and 33 / 2 does not exceed it. Growth stops at 8192 buckets, after which chains just get
  // longer.
  if (!list->nbuckets || (list->count > list->nbuckets * 2u && list->nbuckets < kMaxBuckets)) {
    uint16_t n = list->nbuckets ? uint16_t(list->nbuckets * 2) : 16;
    while (n < kMaxBuckets && n < list->count / 2) n = uint16_t(n * 2);
    if (Rehash(list, n)) return;  // the rehash has indexed pos too
    // If widening fails but an index already exists, pos is added to the old, narrower table.
    if (!list->nbuckets) return;  // no index at all: lookups scan
  }
  SymEntry* e = Entry(list, pos);
  e->next = 0;
  uint16_t* link = &list->buckets[e->hash & (list->nbuckets - 1)];
  while (*link) link = &Entry(list, uint16_t(*link - 1))->next;
  *link = uint16_t(pos + 1);
}

// Makes sure a slot exists at position count. The chunk table doubles, starting at 4 pointers.
bool Grow(SymList* list) {
  // The cap keeps pos + 1 within uint16_t and keeps every position below TVX_NOT_FOUND.
  if (list->count >= kMaxEntries) return false;
  if (list->count < list->nchunks * kChunk) return true;
  if (list->nchunks == list->chunk_table_cap) {
    uint16_t cap = list->chunk_table_cap ? uint16_t(list->chunk_table_cap * 2) : 4;
    auto* table = static_cast<SymEntry**>(tvx::HeapAlloc(list->heap, cap * sizeof(SymEntry*)));
    if (!table) return false;
    if (list->chunks) {
      std::memcpy(table, list->chunks, list->nchunks * sizeof(SymEntry*));
      tvx::HeapFree(list->heap, list->chunks);
    }
    list->chunks = table;
    list->chunk_table_cap = cap;
  }
  auto* chunk = static_cast<SymEntry*>(tvx::HeapAlloc(list->heap, kChunk * sizeof(SymEntry)));
  if (!chunk) return false;
  std::memset(chunk, 0, kChunk * sizeof(SymEntry));
  list->chunks[list->nchunks++] = chunk;
  return true;
}

Evalue* Append(SymList* list, const char* name, const Evalue* value) {
  if (!Grow(list)) return nullptr;
  size_t len = std::strlen(name);
  // If this check fails after Grow added a chunk, count is left unchanged and the next append
  // reuses that chunk.
  if (len + 1 > TVX_CHMALLOC_MAX) return nullptr;
  auto* copy = static_cast<char*>(tvx::HeapAlloc(list->heap, uint32_t(len + 1)));
  if (!copy) return nullptr;
  std::memcpy(copy, name, len + 1);
  // count is raised before IndexAppend, which depends on count including pos.
  uint16_t pos = list->count++;
  SymEntry* e = Entry(list, pos);
  e->name = copy;
  e->hash = HashName(name);
  e->value = Evalue{};
  EvalueCopy(&e->value, value);
  IndexAppend(list, pos);
  return &e->value;
}

}  // namespace

SymList* SymListNew(TvxHeap* heap) {
  auto* list = static_cast<SymList*>(tvx::HeapAlloc(heap, sizeof(SymList)));
  if (!list) return nullptr;
  std::memset(list, 0, sizeof(SymList));
  list->heap = heap;
  return list;
}

uint16_t SymListCount(const SymList* list) { return list ? list->count : 0; }

Evalue* SymListAdd(SymList* list, const char* name, uint16_t type, const void* payload) {
  Evalue v{};
  VEvalueSet(&v, type, payload);
  Evalue* slot = Append(list, name, &v);
  // The temporary is set to NIL only after Append has copied it, so only the list's copy keeps the
  // value.
  NilSet(&v);
  return slot;
}

uint16_t SymListIndex(const SymList* list, const char* name) {
  if (!list || !name) return TVX_NOT_FOUND;
  if (list->nbuckets) {
    uint32_t h = HashName(name);
    for (uint16_t p = list->buckets[h & (list->nbuckets - 1)]; p; p = Entry(list, uint16_t(p - 1))->next) {
      const SymEntry* e = Entry(list, uint16_t(p - 1));
      // The stored hash is compared before the string. Because chains are ascending, the first hit
      // matches what the linear scan below would return.
      if (e->hash == h && std::strcmp(e->name, name) == 0) return uint16_t(p - 1);
    }
    return TVX_NOT_FOUND;
  }
  for (uint16_t pos = 0; pos < list->count; ++pos)
    if (std::strcmp(Entry(list, pos)->name, name) == 0) return pos;
  return TVX_NOT_FOUND;
}

Evalue* SymListFind(const SymList* list, const char* name) {
  uint16_t pos = SymListIndex(list, name);
  return pos == TVX_NOT_FOUND ? nullptr : &Entry(list, pos)->value;
}

Evalue* SymListValue(const SymList* list, uint16_t position) {
  return list && position < list->count ? &Entry(list, position)->value : nullptr;
}

const char* SymListName(const SymList* list, uint16_t position) {
  return list && position < list->count ? Entry(list, position)->name : nullptr;
}

uint16_t SymListPut(SymList* list, const char* name, const Evalue* value) {
  if (Evalue* slot = SymListFind(list, name)) {
    EvalueCopy(slot, value);
    return 0;
  }
  // Overwriting and appending both return 0.
  return Append(list, name, value) ? 0 : TVX_NOT_FOUND;
}

uint16_t SymListAppendAll(SymList* dst, const SymList* src) {
  uint16_t n = SymListCount(src);  // copying a list onto itself copies it once
  for (uint16_t pos = 0; pos < n; ++pos) {
    const SymEntry* e = Entry(src, pos);
    if (!Append(dst, e->name, &e->value)) return TVX_NOT_FOUND;
  }
  return 0;
}

void SymListForEach(const SymList* list, void (*fn)(const char* name, Evalue* value)) {
  for (uint16_t pos = 0; pos < SymListCount(list); ++pos) fn(Entry(list, pos)->name, &Entry(list, pos)->value);
}

void SymListFree(SymList* list) {
  if (!list) return;
  // Values may release objects whose destroy functions look names up here,
  // so every value is let go before any entry is freed.
  for (uint16_t pos = 0; pos < list->count; ++pos) NilSet(&Entry(list, pos)->value);
  for (uint16_t pos = 0; pos < list->count; ++pos) tvx::HeapFree(list->heap, const_cast<char*>(Entry(list, pos)->name));
  for (uint16_t c = 0; c < list->nchunks; ++c) tvx::HeapFree(list->heap, list->chunks[c]);
  // The chunk table and bucket table are freed only after every chunk has been released.
  if (list->chunks) tvx::HeapFree(list->heap, list->chunks);
  if (list->buckets) tvx::HeapFree(list->heap, list->buckets);
  tvx::HeapFree(list->heap, list);
}
