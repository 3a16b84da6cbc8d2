// Inline fast paths for values, shared by the interpreter and the natives.
#pragma once
#include "host/script/values/heap.h"
#include "tarvix/value.h"

namespace tvx {

// Destroys a block whose last reference went, and every block that dies
// with it, without recursing.
void ReleaseBlock(uint16_t type, uint32_t offset);
// A run-time error raised by a destroy function leaves the release that
// called it by longjmp: the error path calls this so that later releases
// work again.
void ReleaseInterrupted();

// The payload of a heap type, which is never 0.
inline void* Payload(const Evalue& v) { return TvxArenaBase + v.p.u; }

inline void Retain(const Evalue& v) {
  if (v.type & EV_COUNTED) ++RefCount(Payload(v));
}

inline void Release(const Evalue& v) {
  if (v.type & EV_COUNTED) {
    uint32_t& count = RefCount(Payload(v));
    if (count > 1) --count;
    else ReleaseBlock(v.type, v.p.u);
  }
}

// dst := src with reference counts moved.
inline void Assign(Evalue* dst, const Evalue& src) {
  if (!((dst->type | src.type) & EV_COUNTED)) {
    *dst = src;
    return;
  }
  Evalue old = *dst;
  Retain(src);
  *dst = src;
  Release(old);
}

inline void SetNil(Evalue* v) {
  Evalue old = *v;
  *v = Evalue{};
  Release(old);
}

inline Evalue Make(uint16_t type, uint32_t payload) {
  Evalue v{};
  v.type = type;
  v.p.u = payload;
  return v;
}

inline ObjectRec* AsObject(const Evalue& v) { return static_cast<ObjectRec*>(Payload(v)); }
inline ClassRec* AsClass(const Evalue& v) { return static_cast<ClassRec*>(Payload(v)); }
inline VectorRec* AsVector(const Evalue& v) { return static_cast<VectorRec*>(Payload(v)); }
inline char* AsString(const Evalue& v) { return static_cast<char*>(Payload(v)); }

// Objects still alive when their heap ends: destroy their native data.
void SweepLiveObjects(TvxHeap* heap);
// Unloads every module the heap opened that is still loaded.
void CloseHeapModules(TvxHeap* heap);

}  // namespace tvx
