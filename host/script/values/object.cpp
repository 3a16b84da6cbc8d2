#include <cstring>

#include "host/script/values/symlist.h"
#include "host/script/values/value_internal.h"
#include "tarvix/native.h"

namespace tvx {
namespace {

// ObjectRec::reserved
constexpr uint32_t kSwept = 1;      // destroyed by the sweep
constexpr uint32_t kDestroyed = 2;  // its destroy function has been called

void Link(TvxHeap* heap, ObjectRec* o) {
  o->live_prev = nullptr;
  o->live_next = heap->live_objects;
  if (heap->live_objects) heap->live_objects->live_prev = o;
  heap->live_objects = o;
}

void Unlink(TvxHeap* heap, ObjectRec* o) {
  if (o->live_prev) o->live_prev->live_next = o->live_next;
  else if (heap->live_objects == o) heap->live_objects = o->live_next;
  if (o->live_next) o->live_next->live_prev = o->live_prev;
  o->live_prev = o->live_next = nullptr;
}

// Marked before the call: a destroy function that raises a run-time error
// leaves by longjmp, and the heap's end must not call it a second time.
void CallDestroy(ObjectRec* o) {
  if (o->data && o->destroy && !(o->reserved & kDestroyed)) {
    o->reserved |= kDestroyed;
    o->destroy(o);
    o->data = nullptr;
  }
}

void NilIvars(ObjectRec* o) {
  // The object's own count: a class may have gained ivars since it was made.
  for (uint32_t k = 0; k < o->nivars; ++k) SetNil(&o->ivars[k]);
}

}  // namespace

void SweepLiveObjects(TvxHeap* heap) {
  // Each swept object is pinned (its count raised) so that releases made by
  // its own destroy function or its ivars cannot free it while we hold it.
  while (ObjectRec* o = heap->live_objects) {
    Unlink(heap, o);
    ++RefCount(o);
    o->reserved |= kSwept;
    CallDestroy(o);
    NilIvars(o);
  }
}

}  // namespace tvx

using namespace tvx;

extern "C" {

ObjectRec* ObjectNew(const Evalue* cls, void* data, ObjectDestroyFn destroy) {
  if (cls && cls->type != EV_CLASS) RunError("ObjectNew: Class name required.");
  ClassRec* c = cls ? AsClass(*cls) : nullptr;
  uint32_t n = c ? SymListCount(c->ivars) : 0;
  TvxHeap* heap = CurrentHeap();
  auto* o = static_cast<ObjectRec*>(CountedAlloc(heap, uint32_t(sizeof(ObjectRec) + n * sizeof(Evalue))));
  if (!o) return nullptr;
  std::memset(o, 0, sizeof(ObjectRec) + n * sizeof(Evalue));
  o->cls = c;
  o->data = data;
  o->destroy = destroy;
  o->nivars = n;
  Link(heap, o);
  return o;
}

void ObjectDelete(ObjectRec* object) {
  if (!object) return;
  TvxHeap* heap = HeapOf(object);
  CallDestroy(object);
  NilIvars(object);
  if (object->reserved & kSwept) return;  // the sweep holds it; the pool goes with the heap
  Unlink(heap, object);
  HeapFree(heap, reinterpret_cast<char*>(object) - 8);
}

Evalue* ObjectIvar(ObjectRec* object, uint16_t position) {
  return object && position < object->nivars ? &object->ivars[position] : nullptr;
}

Evalue* InstanceVar(const Evalue* v, uint16_t position) { return ObjectIvar(EvalueObject(v), position); }

Evalue* ObjectIvarByName(ObjectRec* object, const char* name) {
  if (!object || !object->cls) return nullptr;
  uint16_t pos = SymListIndex(object->cls->ivars, name);
  return pos == TVX_NOT_FOUND ? nullptr : ObjectIvar(object, pos);
}

Evalue* InstanceVarByName(const Evalue* v, const char* name) { return ObjectIvarByName(EvalueObject(v), name); }

char* ObjectTag(ObjectRec* object) { return object ? object->tag : nullptr; }

void SetTag(char* dest, const char* text, const char* def) {
  const char* src = text && *text ? text : (def ? def : "");
  size_t n = strnlen(src, TVX_TAG_MAX);
  std::memcpy(dest, src, n);
  dest[n] = '\0';
}

void CopyTag(const Evalue* tag, char* dest, const char* def) {
  if (!tag || tag->type == EV_NIL) {
    SetTag(dest, nullptr, def);
  } else if (tag->type == EV_STRING) {
    // An empty STRING is copied as it is, unlike SetTag's empty text.
    const char* s = AsString(*tag);
    size_t n = strnlen(s, TVX_TAG_MAX);
    std::memcpy(dest, s, n);
    dest[n] = '\0';
  } else {
    ParameterError("Tag", PARAM_INVALID_TYPE);
  }
}

void* ObjectData(const Evalue* v) {
  ObjectRec* o = EvalueObject(v);
  return o ? o->data : nullptr;
}

void* ObjectData1(ObjectRec* object) { return object ? object->data : nullptr; }

}  // extern "C"
