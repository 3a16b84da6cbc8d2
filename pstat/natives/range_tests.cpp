// What range a value would need, and the IE ranges' conversions. They
// change nothing, so every runner may call them.
#include "pstat/natives/arguments.h"
#include "pstat/natives/script_natives.h"
#include "pstat/operations.h"
#include "tarvix/native.h"

using namespace tvx::pstat::natives;

namespace {

// A channel test answers -2 for a voltage no range holds; scripts get the
// widest range.
int WidestIfNone(int range) { return range < 0 ? 3 : range; }

void TestChannel(Evalue* result, int argc, Evalue* argv, int (*test)(Pstat*, double)) {
  Pstat* p = BoardOf(argv);
  PutIndex(result, WidestIfNone(test(p, RealArg(argc, argv, 1, "Voltage"))));
}

void TestChannelAC(Evalue* result, int argc, Evalue* argv, int (*test)(Pstat*, double, double)) {
  Pstat* p = BoardOf(argv);
  double volts = RealArg(argc, argv, 1, "Voltage");
  PutIndex(result, WidestIfNone(test(p, volts, RealArg(argc, argv, 2, "Frequency"))));
}

void IERangeConversion(Evalue* result, int argc, Evalue* argv, double (*convert)(Pstat*, int)) {
  Pstat* p = BoardOf(argv);
  if (argc != 2) RunError("1 argument required");
  PutReal(result, convert(p, IndexArg(argc, argv, 1, "IERange")));
}

}  // namespace

extern "C" {

void ExpPstatTestIchRange(Evalue* result, int argc, Evalue* argv) { TestChannel(result, argc, argv, PstatTestIchRange); }
void ExpPstatTestVchRange(Evalue* result, int argc, Evalue* argv) { TestChannel(result, argc, argv, PstatTestVchRange); }

void ExpPstatTestIchRangeAC(Evalue* result, int argc, Evalue* argv) {
  TestChannelAC(result, argc, argv, PstatTestIchRangeAC);
}

void ExpPstatTestVchRangeAC(Evalue* result, int argc, Evalue* argv) {
  TestChannelAC(result, argc, argv, PstatTestVchRangeAC);
}

// 0, or -2 beyond the auxiliary channel's one range.
void ExpPstatTestAchRange(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = BoardOf(argv);
  PutIndex(result, PstatTestAchRange(p, RealArg(argc, argv, 1, "Range")));
}

void ExpPstatTestAchRangeAC(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = BoardOf(argv);
  double volts = RealArg(argc, argv, 1, "Voltage");
  PutIndex(result, PstatTestAchRangeAC(p, volts, RealArg(argc, argv, 2, "Frequency")));
}

// A current no range holds gets the least sensitive one.
void ExpPstatTestIERange(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = BoardOf(argv);
  int range = PstatTestIERange(p, RealArg(argc, argv, 1, "Current"));
  PutIndex(result, range < 0 ? PstatIERangeUpperLimit(p) : range);
}

void ExpPstatTestIERangeAC(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = BoardOf(argv);
  if (argc != 6) RunError("5 arguments required");
  double iac = RealArg(argc, argv, 1, "Iac");
  double eac = RealArg(argc, argv, 2, "Eac");
  double idc = RealArg(argc, argv, 3, "Idc");
  double edc = RealArg(argc, argv, 4, "Edc");
  double hertz = RealArg(argc, argv, 5, "Frequency");
  int range = PstatTestIERangeAC(p, iac, eac, idc, edc, hertz);
  if (range < 0)
    BoolSet(result, 0);
  else
    IndexSet(result, range);
}

void ExpPstatIEResistor(Evalue* result, int argc, Evalue* argv) {
  IERangeConversion(result, argc, argv, PstatIEResistor);
}

void ExpPstatGstatRatio(Evalue* result, int argc, Evalue* argv) {
  IERangeConversion(result, argc, argv, PstatGstatRatio);
}

// The smallest current step the Ich channel resolves on an IE range (by
// default the most sensitive one the board may use).
void ExpPstatIAnalMin(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = BoardOf(argv);
  int lower = PstatIERangeLowerLimit(p), upper = PstatIERangeUpperLimit(p);
  const Evalue* v = ArgOrNil(argc, argv, 1);
  int range = lower;
  if (v->type == EV_INDEX)
    range = v->p.i < lower ? lower : v->p.i > upper ? upper : v->p.i;
  else if (v->type != EV_NIL)
    ParameterError("Range", PARAM_INVALID_TYPE);
  PutReal(result, PstatIEResolution(p, PstatIchRange(p), range));
}

}  // extern "C"
