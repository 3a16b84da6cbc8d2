// The control-mode, positive-feedback and current-interrupt setters, whose
// settings exclude one another, and the AC settings. Only the owning runner
// may call them.
#include "pstat/natives/arguments.h"
#include "pstat/natives/script_natives.h"
#include "pstat/operations.h"
#include "tarvix/native.h"

using namespace tvx::pstat::natives;

namespace {

constexpr const char* kPosFeedConflict = "Positive Feedback conflict";

// The interrupt's modes are INDEX 0 ... 2. Their error kinds are the other
// way round from every other argument's, and scripts may rely on them.
int IruptModeArg(const Evalue* v, const char* name) {
  if (v->type != EV_INDEX) ParameterError(name, PARAM_INVALID_VALUE);
  if (v->p.i < 0 || v->p.i > 2) ParameterError(name, PARAM_INVALID_TYPE);
  return v->p.i;
}

const Evalue* OptionalReal(int argc, Evalue* argv, int k, const char* name) {
  const Evalue* v = ArgOrNil(argc, argv, k);
  if (v->type != EV_NIL && v->type != EV_REAL) ParameterError(name, PARAM_INVALID_TYPE);
  return v->type == EV_REAL ? v : nullptr;
}

}  // namespace

extern "C" {

// The galvanostat mode (0) and mode 3 cannot run with positive feedback.
void ExpPstatSetCtrlMode(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  int mode = IndexArg(argc, argv, 1, "Switch");
  if ((mode == 0 || mode == 3) && PstatPosFeedEnable(p)) RunError("%s", kPosFeedConflict);
  PutIndex(result, Accepted(PstatSetCtrlMode(p, mode), "Switch"));
}

void ExpPstatSetPosFeedEnable(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  int on = BoolArg(argc, argv, 1, "State");
  if (on && PstatIERangeMode(p)) RunError("I/E Autorange must be off when using PF IRComp");
  if (on && p->irupt_fb_mode != 0) RunError("Current Interrupt and PF IRComp cannot both be set");
  PutBool(result, PstatSetPosFeedEnable(p, on));
}

// One argument switches the interrupt: 0 off (with its calculation), 1 or
// 2 on with the calculation last used. Up to five set the feedback mode,
// the calculation mode, the interrupt time, the open-circuit value and the
// gain, NIL leaving one as it is. Every argument is checked before any is
// set, so a refused call changes nothing.
void ExpPstatSetIruptMode(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  const Evalue* fb_arg = ArgOrNil(argc, argv, 1);
  int fb = fb_arg->type == EV_NIL ? -1 : IruptModeArg(fb_arg, "FbMode");
  if (argc <= 2) {
    if ((fb == 1 || fb == 2) && PstatPosFeedEnable(p)) RunError("%s", kPosFeedConflict);
    if (fb >= 0) {
      PstatSetIruptFbMode(p, fb);
      PstatSetIruptEuMode(p, fb == 0 ? 0 : 3);
    }
    NilSet(result);
    return;
  }
  const Evalue* calc_arg = ArgOrNil(argc, argv, 2);
  int calc = calc_arg->type == EV_NIL ? -1 : IruptModeArg(calc_arg, "CalcMode");
  const Evalue* time = OptionalReal(argc, argv, 3, "Time");
  const Evalue* eoc = OptionalReal(argc, argv, 4, "Eoc");
  const Evalue* gain = OptionalReal(argc, argv, 5, "Gain");
  if ((fb == 1 || fb == 2) && PstatPosFeedEnable(p)) RunError("%s", kPosFeedConflict);
  if (fb >= 0) PstatSetIruptFbMode(p, fb);
  if (calc >= 0) PstatSetIruptEuMode(p, calc);
  if (time) PstatSetIruptTimer(p, time->p.r);
  if (eoc) PstatSetIruptEoc(p, eoc->p.r);
  if (gain) PstatSetIruptGain(p, gain->p.r);
  NilSet(result);
}

void ExpPstatSetACCouple(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  if (argc != 3) RunError("2 arguments required");
  int on = BoolArg(argc, argv, 1, "Enable");
  double hertz = RealArg(argc, argv, 2, "Frequency");
  PutBool(result, PstatSetACCouple(p, on, hertz));
}

void ExpPstatSetZest(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  if (argc != 2) RunError("Function takes one argument.");
  const Evalue* z = Arg(argv, 1);
  if (z->type != EV_REAL) RunError("Estimated Z must be real value.");
  p->zest = z->p.r;
  NilSet(result);
}

}  // extern "C"
