// A board's calibration keys as scripts read and write them: a key name
// and a VECTOR of its values.
#include "pstat/calibration.h"
#include "pstat/natives/arguments.h"
#include "pstat/natives/script_natives.h"
#include "pstat/operations.h"
#include "tarvix/native.h"

using namespace tvx::pstat;
using namespace tvx::pstat::natives;

extern "C" {

// Writes the key into the board's section and applies it. Missing values
// and NIL ones are 0. A key holds at most 16 values, so a longer VECTOR is
// refused rather than written past them.
void ExpPstatSetCalibKey(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  if (argc != 3) RunError("2 arguments required");
  const char* key = StringArg(argc, argv, 1, "Key");
  VectorRec* cal = EvalueVector(Arg(argv, 2));
  if (!cal) ParameterError("Cal", PARAM_INVALID_TYPE);
  uint16_t n = VectorCount(cal);
  if (n > kMaxKeyValues) ParameterError("Cal", PARAM_INVALID_VALUE);
  double values[kMaxKeyValues] = {};
  for (uint16_t k = 0; k < n; ++k) {
    const Evalue* v = VectorVar(cal, k);
    if (v->type == EV_REAL)
      values[k] = v->p.r;
    else if (v->type != EV_NIL)
      ParameterError("Cal", PARAM_INVALID_TYPE);
  }
  if (!PstatSetCalibKey(p, key, values)) RunError("Key %s not found.", key);
  NilSet(result);
}

void ExpPstatCalibKey(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = BoardOf(argv);
  if (argc != 2) RunError("1 argument required");
  const char* key = StringArg(argc, argv, 1, "Key");
  uint16_t n = 0;
  double values[kMaxKeyValues];
  if (!PstatCalibKey(p, key, &n, values)) RunError("Key %s not found.", key);
  VectorRec* out = VectorNew(n);
  if (!out) RunError("Unable to allocate VECTOR");
  VectorSet(result, out);
  for (uint16_t k = 0; k < n; ++k) RealSet(VectorVar(out, k), float(values[k]));
}

}  // extern "C"
