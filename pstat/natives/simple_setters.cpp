// The PSTAT setters that take one value and answer with the value set: one
// row each, the library setter, the argument's name and its script type.
// Only the runner that owns the board may call them.
#include "pstat/natives/arguments.h"
#include "pstat/natives/script_natives.h"
#include "pstat/operations.h"

using namespace tvx::pstat::natives;

namespace {

// A setter of INDEX or BOOL values answers -1 for a value outside its
// domain; a REAL setter has no such answer (-1 V is a value).
void SetIndex(Evalue* result, int argc, Evalue* argv, const char* name, int (*set)(Pstat*, int)) {
  Pstat* p = OwnedBoard(argv);
  PutIndex(result, Accepted(set(p, IndexArg(argc, argv, 1, name)), name));
}

void SetBool(Evalue* result, int argc, Evalue* argv, const char* name, int (*set)(Pstat*, int)) {
  Pstat* p = OwnedBoard(argv);
  PutBool(result, Accepted(set(p, BoolArg(argc, argv, 1, name)), name));
}

void SetReal(Evalue* result, int argc, Evalue* argv, const char* name, double (*set)(Pstat*, double)) {
  Pstat* p = OwnedBoard(argv);
  PutReal(result, set(p, RealArg(argc, argv, 1, name)));
}

}  // namespace

// S(native, library setter, argument name, argument and result type)
#define TVX_PSTAT_SIMPLE_SETTERS(S)                                          \
  S(ExpPstatSetCell, PstatSetCell, "Switch", Index)                          \
  S(ExpPstatSetDummy, PstatSetDummy, "Switch", Index)                        \
  S(ExpPstatSetStability, PstatSetStability, "Switch", Index)                \
  S(ExpPstatSetLDXVRange, PstatSetLDXVRange, "Switch", Index)                \
  S(ExpPstatSetCASpeed, PstatSetCASpeed, "Switch", Index)                    \
  S(ExpPstatSetLDXIDivisor, PstatSetLDXIDivisor, "Switch", Index)            \
  S(ExpPstatSetConvention, PstatSetConvention, "Switch", Index)              \
  S(ExpPstatSetGround, PstatSetGround, "Switch", Index)                      \
  S(ExpPstatSetSpeed, PstatSetSpeed, "State", Index)                         \
  S(ExpPstatSetSpeedMode, PstatSetSpeedMode, "Mode", Bool)                   \
  S(ExpPstatSetIchRangeMode, PstatSetIchRangeMode, "Mode", Bool)             \
  S(ExpPstatSetVchRangeMode, PstatSetVchRangeMode, "Mode", Bool)             \
  S(ExpPstatSetIchOffset, PstatSetIchOffset, "Offset", Real)                 \
  S(ExpPstatSetVchOffset, PstatSetVchOffset, "Offset", Real)                 \
  S(ExpPstatSetIchOffsetEnable, PstatSetIchOffsetEnable, "State", Bool)      \
  S(ExpPstatSetVchOffsetEnable, PstatSetVchOffsetEnable, "State", Bool)      \
  S(ExpPstatSetDDSEnable, PstatSetDDSEnable, "State", Bool)                  \
  S(ExpPstatSetAnalogOut, PstatSetAnalogOut, "Voltage", Real)                \
  S(ExpPstatSetDDSAmpl, PstatSetDDSAmpl, "Amplitude", Real)                  \
  S(ExpPstatSetDDSFreq, PstatSetDDSFreq, "Frequency", Real)                  \
  S(ExpPstatSetPosFeedResistance, PstatSetPosFeedResistance, "Resistance", Real) \
  S(ExpPstatSetDDSAmplBits, PstatSetDDSAmplBits, "Bits", Index)

#define TVX_DEFINE_SETTER(native, setter, name, type) \
  void native(Evalue* result, int argc, Evalue* argv) { Set##type(result, argc, argv, name, setter); }

extern "C" {

TVX_PSTAT_SIMPLE_SETTERS(TVX_DEFINE_SETTER)

}  // extern "C"
