/* Script values, classes, objects and the runner heap: the C interface that
 * the host exports and every library links against.
 *
 * 64-bit representation (decided once, for the whole system):
 *   An Evalue is 8 bytes: a 16-bit type tag, 16 bits of padding (always 0)
 *   and a 32-bit payload, exactly the widths scripts and stored code rely on.
 *   Every runner heap is one slot of a single address range that the process
 *   reserves at start-up (the pool arena). Payloads of CLASS, BYTECODE,
 *   OBJECT, LIBRARY, STRING and VECTOR are 32-bit offsets from the arena's
 *   base, so any thread can turn a payload into an address without knowing
 *   which runner it belongs to; offset 0 is never a valid block. A CODE
 *   payload is an index into the process-wide table of native functions
 *   (TvxNativeAt). Bytecode operands and call-frame words that hold
 *   addresses hold such offsets too.
 *   Records inside the heap (classes, objects, lists) use native pointers;
 *   only Evalue payloads and bytecode carry offsets.
 *   Reference counts are 32 bits wide: a block can never be referenced by
 *   more Evalues than fit in a pool, so a count cannot wrap.
 */
#ifndef TARVIX_VALUE_H
#define TARVIX_VALUE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Type tags. The names are the script's type names with an EV_ prefix. */
enum {
  EV_NIL = 0,
  EV_CLASS = 2,
  EV_BYTECODE = 5,
  EV_CODE = 6,
  EV_REAL = 7,
  EV_INDEX = 8,
  EV_BOOL = 9,
  EV_BITS = 10,
  EV_OBJECT = 257,
  EV_LIBRARY = 259,
  EV_STRING = 260,
  EV_VECTOR = 267
};
#define EV_COUNTED 0x100u

typedef struct Evalue {
  uint16_t type;
  uint16_t pad; /* always 0 */
  union {
    uint32_t u;  /* BITS, BOOL, and offsets/indexes of the heap types */
    int32_t i;   /* INDEX */
    float r;     /* REAL */
  } p;
} Evalue;

typedef struct ClassRec ClassRec;
typedef struct ObjectRec ObjectRec;
typedef struct VectorRec VectorRec;
typedef struct LibraryRec LibraryRec;
typedef struct SymList SymList;

/* A native function: argument k lies at argv[-k]; argument 0 is the receiver
 * of a method. */
typedef void (*NativeFn)(Evalue* result, int argc, Evalue* argv);
typedef void (*ObjectDestroyFn)(ObjectRec* object);

/* Class record. Lives until its runner heap is destroyed. */
struct ClassRec {
  ClassRec* superclass;
  SymList* imethods;
  SymList* cmethods;
  SymList* ivars;
  SymList* cvars;
  void* data;
  Evalue name; /* STRING */
};

#define TVX_TAG_SIZE 48
#define TVX_TAG_MAX 46

/* Object record (the payload of a counted block). */
struct ObjectRec {
  char tag[TVX_TAG_SIZE];
  ClassRec* cls;
  void* data;
  ObjectDestroyFn destroy;
  ObjectRec* live_prev; /* the heap's list of live objects, swept at heap end */
  ObjectRec* live_next;
  uint32_t nivars;      /* instance variables this object was created with */
  uint32_t reserved;
  Evalue ivars[];
};

#define TVX_VECTOR_MAX 10000

struct VectorRec {
  uint16_t count;
  uint16_t pad;
  Evalue elements[];
};

struct TvxExportTable;
struct LibraryRec {
  void* handle;                          /* module handle from the loader */
  const struct TvxExportTable* exports;  /* the module's one export table */
};

/* ---- the pool arena ---- */

/* Base address of the arena; payload offsets are relative to it. */
extern char* TvxArenaBase;

static inline void* TvxPtr(uint32_t offset) { return offset ? (void*)(TvxArenaBase + offset) : (void*)0; }
static inline uint32_t TvxOffset(const void* p) { return p ? (uint32_t)((const char*)p - TvxArenaBase) : 0u; }

/* Payload accessors for libraries (none when the type does not match). */
static inline char* EvalueString(const Evalue* v) { return v && v->type == EV_STRING ? (char*)TvxPtr(v->p.u) : (char*)0; }
static inline VectorRec* EvalueVector(const Evalue* v) { return v && v->type == EV_VECTOR ? (VectorRec*)TvxPtr(v->p.u) : (VectorRec*)0; }
static inline ClassRec* EvalueClass(const Evalue* v) { return v && v->type == EV_CLASS ? (ClassRec*)TvxPtr(v->p.u) : (ClassRec*)0; }
static inline LibraryRec* EvalueLibrary(const Evalue* v) { return v && v->type == EV_LIBRARY ? (LibraryRec*)TvxPtr(v->p.u) : (LibraryRec*)0; }

/* ---- memory ---- */
#define TVX_CHMALLOC_MAX 65504u
void* ChMalloc(uint32_t size);
void* ChAlloc(uint32_t size);
void* ChCalloc(uint32_t count, uint32_t size);
void* ChRealloc(void* block, uint32_t size);
void ChFree(void* block);
void* ChCountedAlloc(uint32_t size);

/* ---- values ---- */
void NilSet(Evalue* v);
int BoolSet(Evalue* v, int b);
void BitsSet(Evalue* v, uint32_t bits);
void RealSet(Evalue* v, float r);
void IndexSet(Evalue* v, int32_t i);
void StringSet(Evalue* v, char* string);
void ObjectSet(Evalue* v, ObjectRec* object);
void VectorSet(Evalue* v, VectorRec* vector);
void LibrarySet(Evalue* v, LibraryRec* library);
void ClassSet(Evalue* v, ClassRec* cls);
void CodeSet(Evalue* v, NativeFn fn);
void EvalueCopy(Evalue* dst, const Evalue* src);
void EvalueLock(Evalue* v);
void EvalueUnlock(Evalue* v);
/* The payload argument points at the value as a variable argument list holds
 * it: a double for REAL; a native pointer for CLASS, BYTECODE, OBJECT,
 * LIBRARY, STRING and VECTOR; a NativeFn for CODE; a 32-bit word otherwise. */
void VEvalueSet(Evalue* v, uint16_t type, const void* payload);
Evalue* EvalueMake(uint16_t type, const void* payload);
ObjectRec* EvalueObject(const Evalue* v);
char* StringMake(const char* text);
const char* EvalueTypeName(uint16_t type);

/* ---- vectors and libraries ---- */
VectorRec* VectorNew(uint32_t count);
Evalue* VectorVar(VectorRec* vector, uint16_t index);
uint16_t VectorCount(const VectorRec* vector);
void VectorDelete(VectorRec* vector);
LibraryRec* LibraryNew(const char* file);
void* LibraryHandle(LibraryRec* library);
void LibraryDelete(LibraryRec* library);

/* ---- classes ---- */
#define TVX_NOT_FOUND 0xFFFFu
ClassRec* ClassNew(char* name, ClassRec* superclass);
uint16_t ClassAddSelector(ClassRec* cls, const char* name, int instance, const Evalue* value);
Evalue* ClassMethod(const Evalue* v, const char* selector);
Evalue* ClassVar(const Evalue* v, uint16_t position);
uint16_t ClassIvarIndex(ClassRec* cls, const char* name);
uint16_t ClassCvarIndex(ClassRec* cls, const char* name);
char* ClassName(const Evalue* v);
int32_t ClassID(const Evalue* v);
void* ClassSetData(ClassRec* cls, void* data);
void* ClassData(const Evalue* v);
ClassRec* FindClassByName(const char* name);
/* A capability is a CODE method called as int fn(Evalue* value, void* record). */
typedef int (*ClassSkillFn)(Evalue* value, void* record);
int ClassSkill(Evalue* v, const char* name, void* record);

/* ---- objects ---- */
ObjectRec* ObjectNew(const Evalue* cls, void* data, ObjectDestroyFn destroy);
void ObjectDelete(ObjectRec* object);
Evalue* ObjectIvar(ObjectRec* object, uint16_t position);
Evalue* InstanceVar(const Evalue* v, uint16_t position);
Evalue* ObjectIvarByName(ObjectRec* object, const char* name);
Evalue* InstanceVarByName(const Evalue* v, const char* name);
char* ObjectTag(ObjectRec* object);
void CopyTag(const Evalue* tag, char* dest, const char* def);
void SetTag(char* dest, const char* text, const char* def);
void* ObjectData(const Evalue* v);
void* ObjectData1(ObjectRec* object);

#ifdef __cplusplus
}
#endif

#endif
