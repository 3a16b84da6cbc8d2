// The range and filter setters, which take either a value for the library
// to choose from or the choice itself. Only the owning runner may call them.
#include "pstat/natives/arguments.h"
#include "pstat/natives/script_natives.h"
#include "pstat/operations.h"
#include "tarvix/native.h"

using namespace tvx::pstat::natives;

namespace {

// A channel's range or filter: a REAL for the test to choose from, INDEX
// 0 ... 3, or FALSE for choice 4. The names of the errors differ between
// the channels, and scripts may rely on each as it stands.
struct ChannelChoice {
  int (*test)(Pstat*, double);
  int (*set)(Pstat*, int);
  const char* no_choice;  // a REAL the test refuses (kind 2)
  const char* refused;    // an INDEX outside 0 ... 3, or TRUE (kind 2)
  const char* wrong;      // any other type (kind 1)
};

const ChannelChoice kIchRange{PstatTestIchRange, PstatSetIchRange, "Voltage", "Range", "Range"};
const ChannelChoice kVchRange{PstatTestVchRange, PstatSetVchRange, "Range", "Range", "Voltage"};
const ChannelChoice kIchFilter{PstatTestIchFilter, PstatSetIchFilter, "Filter", "Filter", "Filter"};
const ChannelChoice kVchFilter{PstatTestVchFilter, PstatSetVchFilter, "Filter", "Filter", "Filter"};

void SetChannel(Evalue* result, int argc, Evalue* argv, const ChannelChoice& c) {
  Pstat* p = OwnedBoard(argv);
  const Evalue* v = ArgOrNil(argc, argv, 1);
  int choice = 0;
  switch (v->type) {
    case EV_REAL:
      choice = c.test(p, v->p.r);
      if (choice < 0) ParameterError(c.no_choice, PARAM_INVALID_VALUE);
      break;
    case EV_INDEX:
      choice = v->p.i;
      if (choice < 0 || choice > 3) ParameterError(c.refused, PARAM_INVALID_VALUE);
      break;
    case EV_BOOL:
      if (v->p.u) ParameterError(c.refused, PARAM_INVALID_VALUE);
      choice = 4;
      break;
    default: ParameterError(c.wrong, PARAM_INVALID_TYPE);
  }
  PutRangeOrFalse(result, Accepted(c.set(p, choice), c.refused));
}

}  // namespace

extern "C" {

void ExpPstatSetIchRange(Evalue* result, int argc, Evalue* argv) { SetChannel(result, argc, argv, kIchRange); }
void ExpPstatSetVchRange(Evalue* result, int argc, Evalue* argv) { SetChannel(result, argc, argv, kVchRange); }
void ExpPstatSetIchFilter(Evalue* result, int argc, Evalue* argv) { SetChannel(result, argc, argv, kIchFilter); }
void ExpPstatSetVchFilter(Evalue* result, int argc, Evalue* argv) { SetChannel(result, argc, argv, kVchFilter); }

// The auxiliary channel has one range; a REAL only has to fit it.
void ExpPstatSetAchRange(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  const Evalue* v = ArgOrNil(argc, argv, 1);
  int range = 0;
  if (v->type == EV_REAL) {
    range = PstatTestAchRange(p, v->p.r);
    if (range < 0) ParameterError("Range", PARAM_INVALID_VALUE);
  } else if (v->type == EV_INDEX) {
    range = v->p.i;
  } else {
    ParameterError("Range", PARAM_INVALID_TYPE);
  }
  PutIndex(result, Accepted(PstatSetAchRange(p, range), "Range"));
}

void ExpPstatSetIERange(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  const Evalue* v = ArgOrNil(argc, argv, 1);
  int range = 0;
  if (v->type == EV_REAL) {
    range = PstatTestIERange(p, v->p.r);
    if (range < 0) RunError("Current out of range (%G A).", double(v->p.r));
  } else if (v->type == EV_INDEX) {
    range = v->p.i;
    if (range < PstatIERangeLowerLimit(p) || range > PstatIERangeUpperLimit(p))
      ParameterError("Range", PARAM_INVALID_VALUE);
  } else {
    ParameterError("Range", PARAM_INVALID_TYPE);
  }
  PutIndex(result, Accepted(PstatSetIERange(p, range), "Range"));
}

// Autoranging would change the range under the positive feedback, whose
// compensation is scaled for one range.
void ExpPstatSetIERangeMode(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  int mode = BoolArg(argc, argv, 1, "Mode");
  if (mode && PstatPosFeedEnable(p)) RunError("Positive Feedback conflict");
  PutBool(result, PstatSetIERangeMode(p, mode));
}

// NIL gives back the model's own potentiostat-mode limit.
void ExpPstatSetIERangeLowerLimit(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  const Evalue* v = ArgOrNil(argc, argv, 1);
  int range = p->pot_limits[0];
  if (v->type == EV_INDEX)
    range = v->p.i;
  else if (v->type != EV_NIL)
    ParameterError("IERange", PARAM_INVALID_TYPE);
  PutIndex(result, Accepted(PstatSetIERangeLowerLimit(p, range), "IERange"));
}

}  // extern "C"
