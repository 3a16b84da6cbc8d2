// The script functions that build signals and change them.
//
// Natives leave through RunError by longjmp: no frame here holds an object
// with a destructor. A record is built in a local copy and only then put in
// locked memory, so a refused signal allocates nothing and a refused tweak
// changes nothing.
#include <cstring>

#include "pstat/signal_build.h"
#include "pstat/signal_ops.h"
#include "tarvix/locked_memory.h"
#include "tarvix/native.h"

using namespace tvx::pstat;

namespace {

// Argument k lies k slots below argv, so argument 0 is argv itself. In MakeSignal, 0 is the slot
// the new object goes to, 1 the tag, 2 the potentiostat and 3 onward the values. Nothing is
// bounds-checked here; every caller checks argc first.
Evalue* Arg(Evalue* argv, int k) { return argv - k; }

// Frees the locked record and clears the pointer. SignalArg also compares an object's callback
// with this function's address to tell that the object was made by MakeSignal.
void DestroySignal(ObjectRec* object) {
  SystemFreeLocked(object->data);
  object->data = nullptr;
}

// The board of a potentiostat object: one whose class answers the
// PstatTableRegister capability.
Pstat* BoardArg(Evalue* v, const TvxAnyFn** table) {
  *table = nullptr;
  // All four tests must pass: an object, a class answering the capability, a non-null table, and
  // object data; any other case is a parameter error naming Pstat. The table is cleared first so
  // that it is null if ClassSkill does not fill it.
  if (v->type != EV_OBJECT || !ClassSkill(v, "PstatTableRegister", table) || !*table || !ObjectData(v))
    ParameterError("Pstat", PARAM_INVALID_TYPE);
  return static_cast<Pstat*>(ObjectData(v));
}

// Integer parameters take INDEX, or BOOL as 1 for true and 0 for false. Real parameters take only
// REAL, so an INDEX 5 passed for a real value is refused rather than converted. Any refusal names
// the parameter as the script sees it.
double ValueArg(Evalue* v, const char* name, bool integer) {
  if (integer) {
    if (v->type == EV_INDEX) return v->p.i;
    if (v->type == EV_BOOL) return v->p.u != 0;
  } else if (v->type == EV_REAL) {
    return v->p.r;
  }
  ParameterError(name, PARAM_INVALID_TYPE);
}

// Needs argc equal to the form's value count plus 3, for the object slot, tag and potentiostat; a
// form of 4 values needs argc 7. Values are read in the form's order into param slots 0 upward.
// BuildSignal gets the board, its table and the names along with the local record, and only after
// it comes back is the record put in locked memory and wrapped in an object.
void MakeSignal(Evalue* result, int argc, Evalue* argv, uint32_t type, int kind) {
  const SignalForm& form = FormOf(type);
  if (argc != form.count + 3) RunError("%s", form.count_msg);
  Evalue* tag = Arg(argv, 1);
  if (tag->type != EV_STRING && tag->type != EV_NIL) ParameterError("Tag", PARAM_INVALID_TYPE);
  const TvxAnyFn* table;
  Pstat* p = BoardArg(Arg(argv, 2), &table);
  TvxSignal local;
  // Zeroed so that every param slot past the form's count, and every field not set below, starts
  // at 0.
  std::memset(&local, 0, sizeof local);
  local.type = type;
  local.kind = kind;
  // names[k] is the script's name for param[k]; the form's count must fit TVX_SIG_MAX_PARAMS.
  const char* names[TVX_SIG_MAX_PARAMS];
  for (int k = 0; k < form.count; ++k) {
    names[k] = form.params[k].name;
    local.param[k] = ValueArg(Arg(argv, 3 + k), names[k], form.params[k].integer);
  }
  BuildSignal(p, table, &local, names);
  auto* s = static_cast<TvxSignal*>(SystemAllocLocked(sizeof(TvxSignal)));
  if (!s) RunError("%s", form.alloc_msg);
  std::memcpy(s, &local, sizeof local);
  ObjectRec* o = ObjectNew(Arg(argv, 0), s, DestroySignal);
  // Until ObjectNew succeeds nothing owns s and DestroySignal will not run for it, so it is freed
  // here before the error.
  if (!o) {
    SystemFreeLocked(s);
    RunError("%s", form.alloc_msg);
  }
  ObjectSet(result, o);
  CopyTag(tag, o->tag, form.tag);
}

// A tweak's values: each the name the script sees and the constructor
// value it replaces.
struct TweakValue {
  // The script's name for this value, used in place of the constructor's name for that slot.
  const char* name;
  // The slot in the record's param array, which need not follow the argument's position:
  // kRUpdnTweak writes slots 4, 5 and 10 and never slot 3.
  int param;
};

struct TweakSpec {
  uint32_t type;
  // Shown when argc is wrong. Its number is count plus 1, one less than argc: kConstTweak accepts
  // argc 5 and says 4.
  const char* count_msg;
  int count;       // values after the potentiostat
  bool spare_arg;  // one more argument is accepted and ignored
  // Seven entries fit the largest spec, kDstepTweak. A shorter spec leaves the rest zeroed, and
  // TweakSignal reads only the first count.
  TweakValue values[7];
};

const TweakSpec kConstTweak = {TVX_SIG_CONST, "4 arguments required", 3, false,
                               {{"Initial Value", 0}, {"Time", 1}, {"Sample Rate", 2}}};
const TweakSpec kStepTweak = {
    TVX_SIG_STEP, "6 arguments required", 5, false,
    {{"Initial Value", 0}, {"Initial Time", 1}, {"Final Value", 2}, {"Final Time", 3}, {"Sample Rate", 4}}};
// Its message says 9, as scripts have always read it; a call with the
// potentiostat and the seven values it needs is the one that works.
const TweakSpec kDstepTweak = {TVX_SIG_DSTEP, "9 arguments required", 7, true,
                               {{"Initial Value", 0}, {"Initial Time", 1}, {"Step 1 Value", 2}, {"Step 1 Time", 3},
                                {"Step 2 Value", 4}, {"Step 2 Time", 5}, {"Sample Rate", 6}}};
const TweakSpec kMstepTweak = {TVX_SIG_MSTEP, "7 arguments required", 6, false,
                               {{"Initial Value", 0}, {"Initial Time", 1}, {"Step Value", 2}, {"Step Time", 3},
                                {"Number of Steps", 4}, {"Sample Rate", 5}}};
const TweakSpec kRampTweak = {TVX_SIG_RAMP, "5 arguments required", 4, false,
                              {{"Initial Value", 0}, {"Final Value", 1}, {"Scan Rate", 2}, {"Step Time", 3}}};
const TweakSpec kUpdnTweak = {TVX_SIG_UPDN, "7 arguments required", 6, false,
                              {{"Initial Value", 0}, {"Initial Time", 1}, {"Step Value", 2}, {"Initial Scan Rate", 3},
                               {"Final Scan Rate", 4}, {"Sample Rate", 5}}};
// Slot 3 keeps its constructor value, and the sample rate goes to slot 10, not slot 6.
const TweakSpec kRUpdnTweak = {TVX_SIG_RUPDN, "7 arguments required", 6, false,
                               {{"Initial Value", 0}, {"Initial Time", 1}, {"Step Value", 2}, {"Initial Scan Rate", 4},
                                {"Final Scan Rate", 5}, {"Sample Rate", 10}}};
const TweakSpec kCalTweak = {
    TVX_SIG_CAL, "6 arguments required", 5, false,
    {{"Scan", 0}, {"Bias", 1}, {"ScanRange", 2}, {"Time", 3}, {"Sample Rate", 4}}};
// Only slots 0, 1 and 8 change; every other PV value keeps its constructor value.
const TweakSpec kPVTweak = {TVX_SIG_PV, "4 arguments required", 3, false,
                            {{"Vinit", 0}, {"Vstep", 1}, {"TimeRes", 8}}};

// Only an object whose destroy callback is DestroySignal counts, so objects of other classes are
// refused even when they hold data. A signal of another type is refused too, such as a step record
// passed to a ramp tweak.
TvxSignal* SignalArg(Evalue* v, uint32_t type) {
  ObjectRec* o = v->type == EV_OBJECT ? EvalueObject(v) : nullptr;
  auto* s = o && o->destroy == DestroySignal ? static_cast<TvxSignal*>(o->data) : nullptr;
  if (!s || s->type != type) ParameterError("Signal", PARAM_INVALID_TYPE);
  return s;
}

// The tweaked values take the names the tweak gives them; the rest keep the
// constructor's.
void TweakSignal(Evalue* result, int argc, Evalue* argv, const TweakSpec& t) {
  // argc is count plus 2, for the signal and the potentiostat. With spare_arg one more argument is
  // allowed, and its value is never read, so kDstepTweak accepts 9 or 10.
  if (argc != t.count + 2 && !(t.spare_arg && argc == t.count + 3)) RunError("%s", t.count_msg);
  TvxSignal* s = SignalArg(Arg(argv, 0), t.type);
  const TvxAnyFn* table;
  Pstat* p = BoardArg(Arg(argv, 1), &table);
  const SignalForm& form = FormOf(t.type);
  TvxSignal copy;
  // The tweak starts from the current record, so untouched slots, type and kind carry over. Names
  // likewise start as the constructor's, and the tweaked slots' names are then swapped for the
  // tweak's.
  std::memcpy(&copy, s, sizeof copy);
  const char* names[TVX_SIG_MAX_PARAMS];
  for (int k = 0; k < form.count; ++k) names[k] = form.params[k].name;
  for (int k = 0; k < t.count; ++k) {
    const TweakValue& v = t.values[k];
    names[v.param] = v.name;
    // Whether a value must be an integer comes from the form's slot, not from the tweak. The
    // argument is 2 + k because argument 1 is the potentiostat.
    copy.param[v.param] = ValueArg(Arg(argv, 2 + k), v.name, form.params[v.param].integer);
  }
  BuildSignal(p, table, &copy, names);
  // Written over the same locked record in place. A board that had it attached through
  // ExpPstatSetSignal keeps the record's address, so it reads the new values.
  std::memcpy(s, &copy, sizeof copy);
  NilSet(result);
}

}  // namespace

extern "C" {

// Each pair shares a form and differs only in kind: potential for the first of the pair, current
// for the second. ExpVcalNew alone passes TVX_SIG_ANY.
void ExpVconstNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_CONST, TVX_SIG_POTENTIAL); }
void ExpIconstNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_CONST, TVX_SIG_CURRENT); }
void ExpVstepNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_STEP, TVX_SIG_POTENTIAL); }
void ExpIstepNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_STEP, TVX_SIG_CURRENT); }
void ExpVdstepNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_DSTEP, TVX_SIG_POTENTIAL); }
void ExpIdstepNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_DSTEP, TVX_SIG_CURRENT); }
void ExpVmstepNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_MSTEP, TVX_SIG_POTENTIAL); }
void ExpImstepNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_MSTEP, TVX_SIG_CURRENT); }
void ExpVrampNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_RAMP, TVX_SIG_POTENTIAL); }
void ExpIrampNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_RAMP, TVX_SIG_CURRENT); }
void ExpVupdnNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_UPDN, TVX_SIG_POTENTIAL); }
void ExpIupdnNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_UPDN, TVX_SIG_CURRENT); }
void ExpVrupdnNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_RUPDN, TVX_SIG_POTENTIAL); }
void ExpIrupdnNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_RUPDN, TVX_SIG_CURRENT); }
void ExpEpvNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_PV, TVX_SIG_POTENTIAL); }
void ExpIpvNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_PV, TVX_SIG_CURRENT); }
void ExpVcalNew(Evalue* r, int argc, Evalue* argv) { MakeSignal(r, argc, argv, TVX_SIG_CAL, TVX_SIG_ANY); }

// Tweaks take no kind; the record's kind stays as its constructor set it.
void ExpSignalConstTweak(Evalue* r, int argc, Evalue* argv) { TweakSignal(r, argc, argv, kConstTweak); }
void ExpSignalStepTweak(Evalue* r, int argc, Evalue* argv) { TweakSignal(r, argc, argv, kStepTweak); }
void ExpSignalDstepTweak(Evalue* r, int argc, Evalue* argv) { TweakSignal(r, argc, argv, kDstepTweak); }
void ExpSignalMstepTweak(Evalue* r, int argc, Evalue* argv) { TweakSignal(r, argc, argv, kMstepTweak); }
void ExpSignalRampTweak(Evalue* r, int argc, Evalue* argv) { TweakSignal(r, argc, argv, kRampTweak); }
void ExpSignalUpdnTweak(Evalue* r, int argc, Evalue* argv) { TweakSignal(r, argc, argv, kUpdnTweak); }
void ExpSignalRUpdnTweak(Evalue* r, int argc, Evalue* argv) { TweakSignal(r, argc, argv, kRUpdnTweak); }
void ExpSignalCalTweak(Evalue* r, int argc, Evalue* argv) { TweakSignal(r, argc, argv, kCalTweak); }
void ExpSignalPVTweak(Evalue* r, int argc, Evalue* argv) { TweakSignal(r, argc, argv, kPVTweak); }

}  // extern "C"
