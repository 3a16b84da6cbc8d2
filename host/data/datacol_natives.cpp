// Script functions of the DATACOL class.
#include <cstring>

#include "host/data/datacol.h"
#include "host/script/host_exports.h"
#include "host/script/native_args.h"
#include "tarvix/native.h"

using namespace tvx::data;
using tvx::Arg;

namespace {

// Reports a DataCol parameter error when the first argument is not a DATACOL object.
DataColRecord* Self(Evalue* argv) {
  DataColRecord* d = DataColOfValue(argv);
  if (!d) ParameterError("DataCol", PARAM_INVALID_TYPE);
  return d;
}

// Rows carry no alignment guarantee, so the float is copied out with memcpy rather than read
// through a cast pointer.
float ValueAt(const DataColView& v, uint32_t row) {
  float x;
  std::memcpy(&x, static_cast<const char*>(v.base) + size_t(row) * v.row_stride + v.column_offset, sizeof x);
  return x;
}

// The smallest (sign 1) or largest (sign -1) value; 0 for an empty column.
float Extreme(const DataColView& v, int sign) {
  if (!v.base || v.row_count == 0) return 0;
  // Starts from row 0 and compares the rest against it; an empty or tableless view gives 0.
  float best = ValueAt(v, 0);
  for (uint32_t r = 1; r < v.row_count; ++r) {
    float x = ValueAt(v, r);
    if (sign > 0 ? x < best : x > best) best = x;
  }
  return best;
}

}  // namespace

extern "C" {

void ExpDataColNew(Evalue* result, int argc, Evalue* argv) {
  const char* tag = nullptr;
  if (argc >= 2) {
    Evalue* t = Arg(argv, 1);
    if (t->type == EV_STRING)
      tag = EvalueString(t);
    else if (t->type != EV_NIL)
      ParameterError("Tag", PARAM_INVALID_TYPE);
  }
  // A column created from script has no table, so its view is empty until one is supplied.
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
  // A long double sum limits rounding build-up; for values 1, 2 and 4 the average is 7/3, returned
  // as the float 2.3333333.
  long double sum = 0;
  for (uint32_t r = 0; r < v.row_count; ++r) sum += ValueAt(v, r);
  RealSet(result, float(sum / v.row_count));
}

}  // extern "C"

namespace {
// Exposes these natives, including the capability entry, to the script interpreter.
const tvx::HostExport kDataColNatives[] = {
    TVX_NATIVE(ExpDataColNew), TVX_CAPABILITY(ExpDataColRegister), TVX_NATIVE(ExpDataColMin),
    TVX_NATIVE(ExpDataColMax), TVX_NATIVE(ExpDataColAvg),
};
const tvx::HostExportRegistrar kRegistrar(kDataColNatives);
}  // namespace
