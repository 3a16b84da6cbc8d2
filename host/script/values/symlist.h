// SymList: an ordered, append-only list of (name, value) entries. Lookup is
// first match by name (case-sensitive), positions are 0-based and stable, and
// value addresses never move, so compiled code and callers may hold them.
//
// Thread: belongs to one runner; no lock.
#pragma once
#include <cstdint>

#include "tarvix/value.h"

struct TvxHeap;

namespace tvx {

struct SymEntry {
  Evalue value;
  const char* name;
  uint32_t hash;
  uint16_t next;  // next position + 1 in the same hash bucket, 0 at the end
  uint16_t pad;
};

}  // namespace tvx

struct SymList {
  uint16_t count;
  uint16_t nchunks;          // chunks allocated
  uint16_t chunk_table_cap;
  uint16_t nbuckets;         // 0 until the list is large enough to index
  tvx::SymEntry** chunks;
  uint16_t* buckets;         // first position + 1 of each bucket, 0 when empty
  TvxHeap* heap;
};

SymList* SymListNew(TvxHeap* heap);
uint16_t SymListCount(const SymList* list);
// Appends even when the name is present; the new value's address or none.
Evalue* SymListAdd(SymList* list, const char* name, uint16_t type, const void* payload);
uint16_t SymListIndex(const SymList* list, const char* name);
Evalue* SymListFind(const SymList* list, const char* name);
Evalue* SymListValue(const SymList* list, uint16_t position);
const char* SymListName(const SymList* list, uint16_t position);
// Overwrites the first entry of that name or appends one: 0, or 0xFFFF.
uint16_t SymListPut(SymList* list, const char* name, const Evalue* value);
// Appends a copy of every source entry: 0, or 0xFFFF when out of memory.
uint16_t SymListAppendAll(SymList* dst, const SymList* src);
void SymListForEach(const SymList* list, void (*fn)(const char* name, Evalue* value));
// NILs every value (releasing what they hold), then frees the list.
void SymListFree(SymList* list);

// Direct position access for the interpreter's hot path (no bounds check).
inline Evalue* SymListSlot(const SymList* list, uint16_t position) {
  return &list->chunks[position >> 5][position & 31].value;
}
