// The PSTAT getters: one row each, the library getter and the script type
// of its answer. Open to every runner: reading a board another runner owns
// changes nothing.
#include "pstat/natives/arguments.h"
#include "pstat/natives/script_natives.h"
#include "pstat/operations.h"

using namespace tvx::pstat::natives;

// G(native, library getter, how the answer is put: Index, Bool, Real,
// Bits, Text or RangeOrFalse)
#define TVX_PSTAT_GETTERS(G)                                                              \
  G(ExpPstatModelNo, PstatModelNo, Index)                                                 \
  G(ExpPstatSection, PstatSection, Text)                                                  \
  G(ExpPstatLabel, PstatLabel, Text)                                                      \
  G(ExpPstatSerialNo, PstatSerialNo, Text)                                                \
  G(ExpPstatCtrlMode, PstatCtrlMode, Index)                                               \
  G(ExpPstatCell, PstatCell, Index)                                                       \
  G(ExpPstatDummy, PstatDummy, Index)                                                     \
  G(ExpPstatStability, PstatStability, Index)                                             \
  G(ExpPstatLDXVRange, PstatLDXVRange, Index)                                             \
  G(ExpPstatCASpeed, PstatCASpeed, Index)                                                 \
  G(ExpPstatLDXIDivisor, PstatLDXIDivisor, Index)                                         \
  G(ExpPstatConvention, PstatConvention, Index)                                           \
  G(ExpPstatGround, PstatGround, Index)                                                   \
  G(ExpPstatSpeed, PstatSpeed, Index)                                                     \
  G(ExpPstatAchRange, PstatAchRange, Index)                                               \
  G(ExpPstatIERange, PstatIERange, Index)                                                 \
  G(ExpPstatIERangeLowerLimit, PstatIERangeLowerLimit, Index)                             \
  G(ExpPstatDDSAmplBits, PstatDDSAmplBits, Index)                                         \
  G(ExpPstatSpeedMode, PstatSpeedMode, Bool)                                              \
  G(ExpPstatIchRangeMode, PstatIchRangeMode, Bool)                                        \
  G(ExpPstatVchRangeMode, PstatVchRangeMode, Bool)                                        \
  G(ExpPstatIERangeMode, PstatIERangeMode, Bool)                                          \
  G(ExpPstatIchOffsetEnable, PstatIchOffsetEnable, Bool)                                  \
  G(ExpPstatVchOffsetEnable, PstatVchOffsetEnable, Bool)                                  \
  G(ExpPstatDDSEnable, PstatDDSEnable, Bool)                                              \
  G(ExpPstatACCouple, PstatACCouple, Bool)                                                \
  G(ExpPstatPosFeedEnable, PstatPosFeedEnable, Bool)                                      \
  G(ExpPstatIchOffset, PstatIchOffset, Real)                                              \
  G(ExpPstatVchOffset, PstatVchOffset, Real)                                              \
  G(ExpPstatAnalogOut, PstatAnalogOut, Real)                                              \
  G(ExpPstatDDSAmpl, PstatDDSAmpl, Real)                                                  \
  G(ExpPstatDDSFreq, PstatDDSFreq, Real)                                                  \
  G(ExpPstatFreqLimitUpper, PstatFreqLimitUpper, Real)                                    \
  G(ExpPstatFreqLimitLower, PstatFreqLimitLower, Real)                                    \
  G(ExpPstatPosFeedResistance, PstatPosFeedResistance, Real)                              \
  G(ExpPstatDigitalOut, PstatDigitalOut, Bits)                                            \
  G(ExpPstatDigitalIn, PstatDigitalIn, Bits)                                              \
  G(ExpPstatLEDS, PstatLEDS, Bits)                                                        \
  G(ExpPstatIchRange, PstatIchRange, RangeOrFalse)                                        \
  G(ExpPstatIchFilter, PstatIchFilter, RangeOrFalse)                                      \
  G(ExpPstatVchRange, PstatVchRange, RangeOrFalse)                                        \
  G(ExpPstatVchFilter, PstatVchFilter, RangeOrFalse)

// Each row becomes a whole native. For example, G(ExpPstatModelNo, PstatModelNo, Index) gives void
// ExpPstatModelNo(Evalue* result, int, Evalue* argv) { PutIndex(result,
// PstatModelNo(BoardOf(argv))); }. The count is unnamed, so extra arguments are ignored. BoardOf
// is used rather than OwnedBoard, so no ownership check runs, but an object naming no board still
// fails with "Invalid Pstat". The put kind is pasted onto Put, so it must match one of the Put
// functions declared in arguments.h. Real answers are narrowed to float, a null Text answer
// becomes an empty string, and a RangeOrFalse answer of 4 becomes FALSE.
#define TVX_DEFINE_GETTER(native, getter, put) \
  void native(Evalue* result, int, Evalue* argv) { Put##put(result, getter(BoardOf(argv))); }

extern "C" {

// Expands every table row into an extern "C" function with the native calling signature. Adding a
// getter means adding one row, as long as its library getter takes only the Pstat* and returns a
// type its Put function accepts. The ordering of rows does not matter, since each expands
// independently. Only the native's name is exported through script_natives.h.
TVX_PSTAT_GETTERS(TVX_DEFINE_GETTER)

// The largest AC amplitude (V) an impedance run may ask of these boards.
void ExpPstatScanLimitAC(Evalue* result, int, Evalue*) { PutReal(result, 2.82); }

}  // extern "C"
