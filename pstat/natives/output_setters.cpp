// The outputs a script sets directly: the digital outputs, the LEDs and the
// applied potential (bias and scan DACs). Only the owning runner may call
// them.
#include "pstat/natives/arguments.h"
#include "pstat/natives/script_natives.h"
#include "pstat/operations.h"
#include "tarvix/native.h"

using namespace tvx::pstat::natives;

namespace {

// Four outputs, set as (BITS value, BITS mask) or as four BOOL/NIL, NIL
// leaving an output as it is. False when the arguments are neither form.
bool FourOutputs(int argc, Evalue* argv, int* value, int* mask) {
  *value = *mask = 0;
  if (argc == 3 && Arg(argv, 1)->type == EV_BITS && Arg(argv, 2)->type == EV_BITS) {
    *value = int(Arg(argv, 1)->p.u);
    *mask = int(Arg(argv, 2)->p.u);
    return true;
  }
  if (argc != 5) return false;
  for (int k = 0; k < 4; ++k) {
    const Evalue* v = Arg(argv, k + 1);
    if (v->type == EV_NIL) continue;
    if (v->type != EV_BOOL) return false;
    *mask |= 1 << k;
    if (v->p.u) *value |= 1 << k;
  }
  return true;
}

// The interrupt value rides on the bias DAC: a new potential starts
// without it.
void ClearIrupt(Pstat* p) { PstatSetIruptValue(p, 0); }

}  // namespace

extern "C" {

void ExpPstatSetDigitalOut(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  int value, mask;
  if (!FourOutputs(argc, argv, &value, &mask)) RunError("Digital output must be BITS or BOOL/NIL");
  PutBits(result, PstatSetDigitalOut(p, value, mask));
}

void ExpPstatSetLEDS(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  int value, mask;
  if (!FourOutputs(argc, argv, &value, &mask)) RunError("LEDS output must be BITS or BOOL/NIL");
  PutBits(result, PstatSetLEDS(p, value, mask));
}

// The whole potential in the bias, none in the scan. A value beyond the
// bias DAC is clamped by it.
void ExpPstatSetVoltage(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  double volts = RealArg(argc, argv, 1, "Voltage");
  ClearIrupt(p);
  PstatSetScan(p, 0);
  PstatSetBias(p, volts);
  PstatLatchDacs(p);
  NilSet(result);
}

void ExpPstatSetScan(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  double scan = PstatSetScan(p, RealArg(argc, argv, 1, "Scan"));
  PstatLatchDacs(p);
  PutReal(result, scan);
}

// A REAL (with an optional second one, else its negative) names the span
// the scan must reach; an INDEX names the range.
void ExpPstatSetScanRange(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  const Evalue* v = ArgOrNil(argc, argv, 1);
  int range = 0;
  if (v->type == EV_REAL) {
    const Evalue* w = ArgOrNil(argc, argv, 2);
    if (w->type != EV_NIL && w->type != EV_REAL) ParameterError("Voltage2", PARAM_INVALID_TYPE);
    double a = v->p.r;
    double b = w->type == EV_REAL ? double(w->p.r) : -a;
    range = PstatTestScanRange(p, a, b);
    if (range < 0) ParameterError("Range", PARAM_INVALID_VALUE);
  } else if (v->type == EV_INDEX) {
    range = v->p.i;
  } else {
    ParameterError("Range", PARAM_INVALID_TYPE);
  }
  range = Accepted(PstatSetScanRange(p, range), "Range");
  PstatLatchDacs(p);
  PutIndex(result, range);
}

void ExpPstatSetBias(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  double volts = RealArg(argc, argv, 1, "Bias");
  ClearIrupt(p);
  double bias = PstatSetBias(p, volts);
  PstatLatchDacs(p);
  PutReal(result, bias);
}

}  // extern "C"
