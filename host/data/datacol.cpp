// DATACOL objects and their script functions, the block print included.
#include "host/data/datacol.h"

#include <new>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "tarvix/native.h"
#include "tarvix/output.h"

namespace tvx::data {

namespace {

// Releases the table reference taken when the column was made, then frees the record. The
// function's address also serves as the DATACOL marker tested in DataColOfValue.
void DestroyDataColObject(ObjectRec* o) {
  auto* d = static_cast<DataColRecord*>(o->data);
  TableRelease(d->table);
  delete d;
}

}  // namespace

// The view is a snapshot: base, offset, stride and row count are captured now, so rows added later
// are not seen. A column index with no ColumnDef uses offset 0.
ObjectRec* MakeDataColObject(const char* tag, Table* table, uint32_t column) {
  ClassRec* cls = FindClassByName("DATACOL");
  if (!cls) return nullptr;
  auto* d = new (std::nothrow) DataColRecord{};
  if (!d) return nullptr;
  if (table) {
    const ColumnDef* c = table->Column(column);
    d->view.base = table->data;
    d->view.column_offset = c ? c->offset : 0;
    d->view.row_stride = table->record_length;
    d->view.row_count = table->Rows();
    d->table = table;
    TableRetain(table);
  }
  Evalue cls_value{};
  ClassSet(&cls_value, cls);
  ObjectRec* o = ObjectNew(&cls_value, d, DestroyDataColObject);
  // ObjectNew did not take the record, so the reference and the record are released here before
  // returning null.
  if (!o) {
    TableRelease(d->table);
    delete d;
    return nullptr;
  }
  SetTag(o->tag, tag, "DATACOL");
  return o;
}

DataColRecord* DataColOfValue(const Evalue* v) {
  ObjectRec* o = EvalueObject(v);
  // Objects count as DATACOL only when their destroy callback is this file's, so any other object
  // gives null instead of a wrong cast.
  return o && o->destroy == DestroyDataColObject ? static_cast<DataColRecord*>(o->data) : nullptr;
}

}  // namespace tvx::data

using namespace tvx::data;
using tvx::Arg;

namespace {

// The first argument, the object the method is called on, as its record; anything else is reported
// as a DataCol parameter error.
DataColRecord* Self(Evalue* argv) {
  DataColRecord* d = DataColOfValue(argv);
  if (!d) ParameterError("DataCol", PARAM_INVALID_TYPE);
  return d;
}

// The smallest (sign 1) or largest (sign -1) value; 0 for an empty column.
float Extreme(const DataColView& v, int sign) {
  if (!v.base || v.row_count == 0) return 0;
  // Seeded with row 0 so the loop starts at row 1; for values 3, 1, 2, a sign of 1 keeps 1 and a
  // sign of -1 keeps 3.
  float best = DataColValue(v, 0);
  for (uint32_t r = 1; r < v.row_count; ++r) {
    float x = DataColValue(v, r);
    if (sign > 0 ? x < best : x > best) best = x;
  }
  return best;
}

}  // namespace

extern "C" {

void ExpDataColNew(Evalue* result, int argc, Evalue* argv) {
  const char* tag = nullptr;
  // The tag is the second argument; when it is missing or nil, MakeDataColObject uses the default
  // tag.
  if (argc >= 2) {
    Evalue* t = Arg(argv, 1);
    if (t->type == EV_STRING)
      tag = EvalueString(t);
    else if (t->type != EV_NIL)
      ParameterError("Tag", PARAM_INVALID_TYPE);
  }
  // A script-made column has no table, so its view is empty and Min, Max and Avg return 0.
  ObjectRec* o = MakeDataColObject(tag, nullptr, 0);
  if (!o) RunError("Unable to allocate DataCol");
  ObjectSet(result, o);
}

// The "DataCol" capability: the view, a snapshot of the column.
int ExpDataColRegister(Evalue* value, void* record) {
  auto* view = static_cast<DataColView*>(record);
  DataColRecord* d = DataColOfValue(value);
  *view = d ? d->view : DataColView{};
  return d != nullptr;
}

void ExpDataColMin(Evalue* result, int argc, Evalue* argv) { RealSet(result, Extreme(Self(argv)->view, 1)); }

void ExpDataColMax(Evalue* result, int argc, Evalue* argv) { RealSet(result, Extreme(Self(argv)->view, -1)); }

void ExpDataColAvg(Evalue* result, int argc, Evalue* argv) {
  const DataColView& v = Self(argv)->view;
  if (!v.base || v.row_count == 0) {
    RealSet(result, 0);
    return;
  }
  // The sum is kept in long double so that rounding does not build up over many rows; for 1, 2 and
  // 4 it is 7, and 7/3 is returned as the float 2.3333333.
  long double sum = 0;
  for (uint32_t r = 0; r < v.row_count; ++r) sum += DataColValue(v, r);
  RealSet(result, float(sum / v.row_count));
}

// The column as a DATACOL block of the data file.
void ExpDataColPrintl(Evalue* result, int argc, Evalue* argv) {
  const DataColView& view = Self(argv)->view;
  // The block is committed at once, so it reaches the data file as one unit.
  OutDataColBlock(OutTagArg(argc, argv), &view);
  OutCommit();
  NilSet(result);
}

}  // extern "C"

namespace {
const tvx::HostExport kDataColNatives[] = {
    TVX_NATIVE(ExpDataColNew), TVX_CAPABILITY(ExpDataColRegister), TVX_NATIVE(ExpDataColMin),
    TVX_NATIVE(ExpDataColMax), TVX_NATIVE(ExpDataColAvg),           TVX_NATIVE(ExpDataColPrintl),
};
const tvx::HostExportRegistrar kRegistrar(kDataColNatives);
}  // namespace
