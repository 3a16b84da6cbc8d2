// Conversion natives. They take any value and never fail; argument 0 is
// used and further arguments are ignored.
#include <cmath>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "tarvix/numtext.h"

using namespace tvx;

namespace {

// Makes 2.9999998 (3 - 1 ulp at that size) truncate to 3.
constexpr double kTruncNudge = 1.1920929e-7;

// Truncates toward zero after scaling by one float epsilon, so a float result just short of a
// whole number still counts as that number: -2.9999998 gives -3. NaN gives 0, and values beyond
// the INDEX range saturate.
int32_t IndexOfReal(float r) {
  if (std::isnan(r)) return 0;
  double enlarged = double(r) * (1.0 + kTruncNudge);
  if (enlarged > 2147483647.0) return 2147483647;
  if (enlarged < -2147483648.0) return -2147483647 - 1;
  return int32_t(std::trunc(enlarged));
}

}  // namespace

extern "C" {

void ExpIndex(Evalue* result, int argc, Evalue* argv) {
  Evalue nil{};
  const Evalue* v = argc > 0 ? argv : &nil;
  int32_t i = 0;
  // Any type not listed, NIL included, leaves 0.
  switch (v->type) {
    case EV_REAL: i = IndexOfReal(v->p.r); break;
    // BITS reuses its 32 bits as a signed INDEX, so 4294967295 becomes -1.
    case EV_INDEX: case EV_BITS: i = v->p.i; break;
    // Only a BOOL whose stored value is exactly 1 counts as 1.
    case EV_BOOL: i = v->p.u == 1 ? 1 : 0; break;
    case EV_STRING:
      // When lsscanf does not report one number read, the result is 0.
      if (lsscanf(EvalueString(v), "%ld", &i) != 1) i = 0;
      break;
  }
  IndexSet(result, i);
}

void ExpReal(Evalue* result, int argc, Evalue* argv) {
  Evalue nil{};
  const Evalue* v = argc > 0 ? argv : &nil;
  float r = 0;
  switch (v->type) {
    case EV_REAL: r = v->p.r; break;
    case EV_INDEX: r = float(v->p.i); break;
    case EV_BOOL: r = float(v->p.u); break;
    case EV_BITS: r = float(v->p.u); break;
    case EV_STRING:
      if (lsscanf(EvalueString(v), "%e", &r) != 1) r = 0;
      break;
  }
  RealSet(result, r);
}

}  // extern "C"

namespace {
const HostExport kConvertNatives[] = {TVX_NATIVE(ExpIndex), TVX_NATIVE(ExpReal)};
const HostExportRegistrar kRegisterConvertNatives(kConvertNatives);
}  // namespace
