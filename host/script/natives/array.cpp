// Multi-dimensional arrays: natives bound as the class method New and the
// instance methods Get, Set and Dim of a script class; argument 0 is the
// class or the array object.
//
// Element (i1, ..., in) lies at i1 + s1 * (i2 + s2 * (i3 + ...)): the first
// index varies fastest. Elements hold references like any stored value and
// release them when the array goes.
#include <cstdint>
#include <cstdlib>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"

using namespace tvx;

namespace {

// Keeps the element block within what one allocation should ask for.
constexpr uint64_t kMaxElements = uint64_t(1) << 26;

// The object's native record, in the runner heap; the element block is
// system memory. Owned by the array object.
struct ArrayRec {
  uint32_t dims;
  uint32_t count;
  Evalue* elements;
  int32_t sizes[];
};

void ArrayDestroy(ObjectRec* object) {
  auto* a = static_cast<ArrayRec*>(object->data);
  for (uint32_t k = 0; k < a->count; ++k) NilSet(&a->elements[k]);
  std::free(a->elements);
  ChFree(a);
}

ArrayRec* ArrayOf(Evalue* self) {
  ObjectRec* o = EvalueObject(self);
  if (!o || o->destroy != ArrayDestroy || !o->data) ParameterError("Array", PARAM_INVALID_TYPE);
  return static_cast<ArrayRec*>(o->data);
}

// The element named by the n indexes that follow argument 0.
Evalue* Element(ArrayRec* a, Evalue* argv) {
  for (uint32_t k = 1; k <= a->dims; ++k) {
    const Evalue* index = Arg(argv, int(k));
    if (index->type != EV_INDEX) RunError("Argument %d not INDEX", int(k));
    if (index->p.i < 0 || index->p.i >= a->sizes[k - 1]) RunError("Argument %d out of bounds.", int(k));
  }
  uint32_t position = 0;
  for (uint32_t k = a->dims; k >= 1; --k) position = position * uint32_t(a->sizes[k - 1]) + Arg(argv, int(k))->p.u;
  return &a->elements[position];
}

// The sizes from arguments 2 ... argc - 1 and their product.
uint64_t CheckDimensions(int argc, Evalue* argv) {
  uint64_t count = 1;
  for (int k = 2; k < argc; ++k) {
    const Evalue* size = Arg(argv, k);
    if (size->type != EV_INDEX) RunError("Argument %d not INDEX", k);
    if (size->p.i < 0) RunError("Failure allocating array.");
    count *= uint64_t(size->p.i);
    if (count > kMaxElements) RunError("Failure allocating array.");
  }
  return count;
}

}  // namespace

extern "C" {

void ExpArrayNew(Evalue* result, int argc, Evalue* argv) {
  if (argc < 3) RunError("At least 2 arguments required");
  // Checked before anything is allocated: ObjectNew would raise it too late.
  if (argv->type != EV_CLASS) RunError("ObjectNew: Class name required.");
  const Evalue* tag = Arg(argv, 1);
  if (tag->type != EV_STRING && tag->type != EV_NIL) ParameterError("Tag", PARAM_INVALID_TYPE);
  uint32_t count = uint32_t(CheckDimensions(argc, argv));
  uint32_t dims = uint32_t(argc - 2);
  auto* a = static_cast<ArrayRec*>(ChMalloc(uint32_t(sizeof(ArrayRec) + dims * sizeof(int32_t))));
  if (!a) RunError("Unable to allocate ARRAY");
  a->dims = dims;
  a->count = count;
  for (uint32_t k = 0; k < dims; ++k) a->sizes[k] = Arg(argv, int(k) + 2)->p.i;
  a->elements = static_cast<Evalue*>(std::calloc(count ? count : 1, sizeof(Evalue)));
  if (!a->elements) {
    ChFree(a);
    RunError("Failure allocating array.");
  }
  ObjectRec* o = ObjectNew(argv, a, ArrayDestroy);
  if (!o) {
    std::free(a->elements);
    ChFree(a);
    RunError("Unable to allocate ARRAY");
  }
  ObjectSet(result, o);
  CopyTag(tag, o->tag, "ARRAY");
}

void ExpArrayGet(Evalue* result, int argc, Evalue* argv) {
  ArrayRec* a = ArrayOf(argv);
  if (uint32_t(argc - 1) != a->dims) RunError("%d arguments required", int(a->dims));
  EvalueCopy(result, Element(a, argv));
}

void ExpArraySet(Evalue* result, int argc, Evalue* argv) {
  ArrayRec* a = ArrayOf(argv);
  if (uint32_t(argc - 1) != a->dims + 1) RunError("%d arguments required", int(a->dims + 1));
  EvalueCopy(Element(a, argv), Arg(argv, int(a->dims) + 1));
  NilSet(result);
}

void ExpArrayDim(Evalue* result, int argc, Evalue* argv) {
  ArrayRec* a = ArrayOf(argv);
  if (argc > 2) RunError("Only 1 argument allowed");
  if (argc == 1) {
    IndexSet(result, int32_t(a->dims));
    return;
  }
  const Evalue* k = Arg(argv, 1);
  if (k->type != EV_INDEX || k->p.i < 0 || uint32_t(k->p.i) >= a->dims) RunError("Argument out of bounds.");
  IndexSet(result, a->sizes[k->p.i]);
}

}  // extern "C"

namespace {
const HostExport kArrayNatives[] = {
    TVX_NATIVE(ExpArrayNew), TVX_NATIVE(ExpArrayGet), TVX_NATIVE(ExpArraySet), TVX_NATIVE(ExpArrayDim),
};
const HostExportRegistrar kRegisterArrayNatives(kArrayNatives);
}  // namespace
