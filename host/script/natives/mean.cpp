// The mean of a range of a data column: any object whose class offers the
// "DataCol" capability.
#include <cstring>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "host/script/interpreter/real_result.h"
#include "tarvix/datacol_view.h"

using namespace tvx;

namespace {

float ValueAt(const DataColView& view, uint32_t row) {
  float v;
  std::memcpy(&v, static_cast<const char*>(view.base) + size_t(row) * view.row_stride + view.column_offset, sizeof v);
  return v;
}

// An optional INDEX row argument (NIL or absent: fallback), clamped into
// low ... high.
int32_t RowArg(int argc, Evalue* argv, int k, const char* name, int32_t fallback, int32_t low, int32_t high) {
  if (k >= argc || Arg(argv, k)->type == EV_NIL) return fallback;
  int32_t row = IndexArg(argv, k, name);
  return row < low ? low : row > high ? high : row;
}

}  // namespace

extern "C" {

void ExpMean(Evalue* result, int argc, Evalue* argv) {
  if (argc < 1 || argc > 3) RunError("Incorrect argument count");
  DataColView view{};
  if (!ClassSkill(argv, TVX_DATACOL_SKILL, &view)) ParameterError("DataCol", PARAM_INVALID_TYPE);
  int32_t last_row = int32_t(view.row_count) - 1;
  int32_t first = RowArg(argc, argv, 1, "FirstPoint", 0, 0, last_row);
  int32_t last = RowArg(argc, argv, 2, "LastPoint", last_row, first, last_row);
  if (view.row_count == 0 || !view.base) {
    RealSet(result, 0);
    return;
  }
  long double sum = 0;
  RealBegin();
  for (int32_t row = first; row <= last; ++row) sum += ValueAt(view, uint32_t(row));
  SetRealChecked(result, sum / (last - first + 1));
}

}  // extern "C"

namespace {
const HostExport kMeanNatives[] = {TVX_NATIVE(ExpMean)};
const HostExportRegistrar kRegisterMeanNatives(kMeanNatives);
}  // namespace
