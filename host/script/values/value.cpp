#include <cstring>

#include "host/script/values/value_internal.h"
#include "tarvix/native.h"

namespace tvx {
namespace {

// Destroying a block releases what it holds, and a release inside a destroy
// would recurse once per link of a chain (a vector holding a vector ...,
// objects linked through their ivars) until the thread's stack ran out. So
// a block whose last reference goes while another is being destroyed waits
// in a queue instead, and the outermost release destroys the queue's blocks
// one after another, in the order they died. The queue costs no memory: a
// dead block's counted header holds the link and the type.
//
// Thread: each thread that releases values has its own queue.
struct ReleaseQueue {
  bool draining = false;
  uint32_t first = 0;  // payload offsets; 0 for none
  uint32_t last = 0;
};
thread_local ReleaseQueue t_queue;

struct DeadHeader {
  uint32_t next;  // where the reference count was
  uint32_t type;
};
static_assert(sizeof(DeadHeader) == 8, "a dead block's links fill its counted header exactly");

DeadHeader& Dead(uint32_t offset) { return *reinterpret_cast<DeadHeader*>(TvxArenaBase + offset - 8); }

void Enqueue(uint16_t type, uint32_t offset) {
  Dead(offset) = {0, type};
  if (t_queue.last) Dead(t_queue.last).next = offset;
  else t_queue.first = offset;
  t_queue.last = offset;
}

void Destroy(uint16_t type, uint32_t offset) {
  void* p = TvxPtr(offset);
  Dead(offset) = {0, 0};  // a count of 0 again, as the destroy functions expect
  switch (type) {
    case EV_OBJECT: ObjectDelete(static_cast<ObjectRec*>(p)); break;
    case EV_LIBRARY: LibraryDelete(static_cast<LibraryRec*>(p)); break;
    case EV_VECTOR: VectorDelete(static_cast<VectorRec*>(p)); break;
    default: ChFree(static_cast<char*>(p) - 8); break;
  }
}

}  // namespace

void ReleaseBlock(uint16_t type, uint32_t offset) {
  // A string holds no values, so nothing dies with it: the most common
  // release skips the queue.
  if (type == EV_STRING) {
    ChFree(TvxArenaBase + offset - 8);
    return;
  }
  if (t_queue.draining) {
    Enqueue(type, offset);
    return;
  }
  t_queue.draining = true;
  Destroy(type, offset);
  while (uint32_t next = t_queue.first) {
    DeadHeader dead = Dead(next);
    t_queue.first = dead.next;
    if (!t_queue.first) t_queue.last = 0;
    Destroy(uint16_t(dead.type), next);
  }
  t_queue.draining = false;
}

// Running more destroy functions on an error's way out could raise again;
// the blocks still waiting stay in the pool instead, until the heap ends
// (which destroys the objects among them).
void ReleaseInterrupted() { t_queue = ReleaseQueue{}; }

}  // namespace tvx

using namespace tvx;

extern "C" {

const char* EvalueTypeName(uint16_t type) {
  switch (type) {
    case EV_NIL: return "NIL";
    case EV_CLASS: return "CLASS";
    case EV_BYTECODE: return "BYTECODE";
    case EV_CODE: return "CODE";
    case EV_REAL: return "REAL";
    case EV_INDEX: return "INDEX";
    case EV_BOOL: return "BOOL";
    case EV_BITS: return "BITS";
    case EV_OBJECT: return "OBJECT";
    case EV_LIBRARY: return "LIBRARY";
    case EV_STRING: return "STRING";
    case EV_VECTOR: return "VECTOR";
    default: return "INVALID";
  }
}

void EvalueLock(Evalue* v) {
  if (v) Retain(*v);
}

void EvalueUnlock(Evalue* v) {
  if (!v) RunError("Invalid value, cannot unlock.");
  Release(*v);
}

void EvalueCopy(Evalue* dst, const Evalue* src) {
  if (dst != src) Assign(dst, *src);
}

void NilSet(Evalue* v) { SetNil(v); }
int BoolSet(Evalue* v, int b) {
  Assign(v, Make(EV_BOOL, uint32_t(b)));
  return b;
}
void BitsSet(Evalue* v, uint32_t bits) { Assign(v, Make(EV_BITS, bits)); }
void RealSet(Evalue* v, float r) {
  Evalue n = Make(EV_REAL, 0);
  n.p.r = r;
  Assign(v, n);
}
void IndexSet(Evalue* v, int32_t i) { Assign(v, Make(EV_INDEX, uint32_t(i))); }
void StringSet(Evalue* v, char* string) { Assign(v, Make(string ? EV_STRING : EV_NIL, TvxOffset(string))); }
void ObjectSet(Evalue* v, ObjectRec* object) { Assign(v, Make(object ? EV_OBJECT : EV_NIL, TvxOffset(object))); }
void VectorSet(Evalue* v, VectorRec* vector) { Assign(v, Make(vector ? EV_VECTOR : EV_NIL, TvxOffset(vector))); }
void LibrarySet(Evalue* v, LibraryRec* library) { Assign(v, Make(library ? EV_LIBRARY : EV_NIL, TvxOffset(library))); }
void ClassSet(Evalue* v, ClassRec* cls) { Assign(v, Make(cls ? EV_CLASS : EV_NIL, TvxOffset(cls))); }
void CodeSet(Evalue* v, NativeFn fn) {
  uint32_t index = fn ? TvxNativeIndex(reinterpret_cast<TvxAnyFn>(fn)) : 0;
  Assign(v, Make(index ? EV_CODE : EV_NIL, index));
}

void VEvalueSet(Evalue* v, uint16_t type, const void* payload) {
  Evalue n{};
  switch (type) {
    case EV_REAL: n = Make(EV_REAL, 0); n.p.r = float(*static_cast<const double*>(payload)); break;
    case EV_INDEX:
    case EV_BOOL:
    case EV_BITS: n = Make(type, *static_cast<const uint32_t*>(payload)); break;
    case EV_CLASS:
    case EV_BYTECODE:
    case EV_OBJECT:
    case EV_LIBRARY:
    case EV_STRING:
    case EV_VECTOR: {
      void* p = *static_cast<void* const*>(payload);
      n = p ? Make(type, TvxOffset(p)) : Evalue{};
      break;
    }
    case EV_CODE: {
      auto fn = *static_cast<const TvxAnyFn*>(payload);
      uint32_t index = fn ? TvxNativeIndex(fn) : 0;
      n = index ? Make(EV_CODE, index) : Evalue{};
      break;
    }
    default: break;  // NIL and unknown tags carry no payload
  }
  Assign(v, n);
}

Evalue* EvalueMake(uint16_t type, const void* payload) {
  auto* cell = static_cast<Evalue*>(ChAlloc(sizeof(Evalue)));
  if (cell) VEvalueSet(cell, type, payload);
  return cell;
}

ObjectRec* EvalueObject(const Evalue* v) { return v && v->type == EV_OBJECT ? AsObject(*v) : nullptr; }

char* StringMake(const char* text) {
  size_t len = std::strlen(text);
  if (len >= TVX_CHMALLOC_MAX) return nullptr;
  auto* s = static_cast<char*>(ChCountedAlloc(uint32_t(len + 1)));
  if (s) std::memcpy(s, text, len + 1);
  return s;
}

}  // extern "C"
