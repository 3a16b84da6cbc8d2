/*
 * Builds and queries script classes: ClassNew allocates a record in the current heap with four
 * symbol lists for instance and class methods and variables, ClassAddSelector files values into
 * them, and the lookups resolve methods, variables, names, IDs and attached data from a class or
 * an object value. An object reaches its class through its cls field; variable indices may
 * continue into the direct superclass.
 */
#include <cstring>

#include "host/script/values/symlist.h"
#include "host/script/values/value_internal.h"
#include "tarvix/native.h"
#include "tarvix/runner.h"

using namespace tvx;

namespace {

// A class value is its own class and an object value leads to its class; null or any other type
// gives none.
ClassRec* ClassOfValue(const Evalue* v) {
  if (!v) return nullptr;
  if (v->type == EV_CLASS) return AsClass(*v);
  if (v->type == EV_OBJECT) return AsObject(*v)->cls;
  return nullptr;
}

// Looks a name up in the class's own list, then in the direct superclass only. A superclass hit is
// numbered after the class's own entries: with 3 own entries, superclass index 1 becomes 4, and a
// sum reaching TVX_NOT_FOUND is reported as not found.
uint16_t IndexUpOneLevel(ClassRec* cls, SymList* ClassRec::*list, const char* name) {
  if (!cls) return TVX_NOT_FOUND;
  uint16_t pos = SymListIndex(cls->*list, name);
  if (pos != TVX_NOT_FOUND || !cls->superclass) return pos;
  uint16_t up = SymListIndex(cls->superclass->*list, name);
  if (up == TVX_NOT_FOUND) return TVX_NOT_FOUND;
  uint32_t shifted = uint32_t(up) + SymListCount(cls->*list);
  return shifted >= TVX_NOT_FOUND ? TVX_NOT_FOUND : uint16_t(shifted);
}

}  // namespace

extern "C" {

ClassRec* ClassNew(char* name, ClassRec* superclass) {
  TvxHeap* heap = CurrentHeap();
  auto* cls = static_cast<ClassRec*>(HeapAlloc(heap, sizeof(ClassRec)));
  if (!cls) return nullptr;
  std::memset(cls, 0, sizeof(ClassRec));
  cls->superclass = superclass;
  cls->imethods = SymListNew(heap);
  cls->cmethods = SymListNew(heap);
  cls->ivars = SymListNew(heap);
  cls->cvars = SymListNew(heap);
  // If any of the four lists could not be made, all of them and the record are freed, so no
  // half-built class is returned.
  if (!cls->imethods || !cls->cmethods || !cls->ivars || !cls->cvars) {
    SymListFree(cls->imethods);
    SymListFree(cls->cmethods);
    SymListFree(cls->ivars);
    SymListFree(cls->cvars);
    HeapFree(heap, cls);
    return nullptr;
  }
  StringSet(&cls->name, name);
  return cls;
}

uint16_t ClassAddSelector(ClassRec* cls, const char* name, int instance, const Evalue* value) {
  // Bytecode and native code values are methods and everything else is a variable; instance then
  // picks the instance or class list.
  bool method = value->type == EV_BYTECODE || value->type == EV_CODE;
  SymList* list = method ? (instance ? cls->imethods : cls->cmethods) : (instance ? cls->ivars : cls->cvars);
  return SymListPut(list, name, value);
}

Evalue* ClassMethod(const Evalue* v, const char* selector) {
  if (!v) return nullptr;
  // An object whose cls is null finds no method.
  if (v->type == EV_OBJECT) return SymListFind(AsObject(*v)->cls ? AsObject(*v)->cls->imethods : nullptr, selector);
  if (v->type == EV_CLASS) return SymListFind(AsClass(*v)->cmethods, selector);
  return nullptr;
}

Evalue* ClassVar(const Evalue* v, uint16_t position) {
  ClassRec* cls = ClassOfValue(v);
  return cls ? SymListValue(cls->cvars, position) : nullptr;
}

uint16_t ClassIvarIndex(ClassRec* cls, const char* name) { return IndexUpOneLevel(cls, &ClassRec::ivars, name); }
uint16_t ClassCvarIndex(ClassRec* cls, const char* name) { return IndexUpOneLevel(cls, &ClassRec::cvars, name); }

char* ClassName(const Evalue* v) {
  if (v->type == EV_CLASS || v->type == EV_OBJECT) {
    ClassRec* cls = ClassOfValue(v);
    if (!cls) RunError("Class does not exist.");
    return AsString(cls->name);
  }
  // Values that are neither classes nor objects answer with a new string of their type's name.
  return StringMake(EvalueTypeName(v->type));
}

// Built-in types answer with their type code, an object with its class's offset, a class value
// with p.u plus 2, and any other type with -1.
int32_t ClassID(const Evalue* v) {
  switch (v->type) {
    case EV_NIL:
    case EV_BYTECODE:
    case EV_REAL:
    case EV_INDEX:
    case EV_BOOL:
    case EV_BITS:
    case EV_LIBRARY:
    case EV_STRING:
    case EV_VECTOR: return v->type;
    case EV_OBJECT: return int32_t(TvxOffset(AsObject(*v)->cls));
    case EV_CLASS: return int32_t(v->p.u + 2);
    default: return -1;
  }
}

void* ClassSetData(ClassRec* cls, void* data) {
  cls->data = data;
  return data;
}

void* ClassData(const Evalue* v) {
  ClassRec* cls = ClassOfValue(v);
  return cls ? cls->data : nullptr;
}

ClassRec* FindClassByName(const char* name) {
  RunnerRec* r = TvxCurrentRunner();
  // Classes are looked up by name among the current runner's globals only; a global of another
  // type, or no runner, gives none.
  Evalue* v = r ? SymListFind(r->globals, name) : nullptr;
  return v && v->type == EV_CLASS ? AsClass(*v) : nullptr;
}

// Runs a native method of that name on the value and record, returning 1 when it ran and 0 when
// there is no such method, it is not EV_CODE, or no native is registered at its index.
int ClassSkill(Evalue* v, const char* name, void* record) {
  Evalue* m = ClassMethod(v, name);
  if (!m || m->type != EV_CODE) return 0;
  auto fn = reinterpret_cast<ClassSkillFn>(TvxNativeAt(m->p.u));
  if (!fn) return 0;
  fn(v, record);
  return 1;
}

}  // extern "C"
