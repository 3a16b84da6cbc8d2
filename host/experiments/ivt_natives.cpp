// The IVT curve's settings, plot view and printing. Script thread.
//
// Run-time errors leave by longjmp: no frame here holds an object with a
// destructor across one.
#include "host/curves/curve_host.h"
#include "host/experiments/ivt_curve.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "platform/send_message.h"
#include "tarvix/native.h"
#include "tarvix/numtext.h"
#include "tarvix/output.h"

using namespace tvx;
using namespace tvx::experiments;

namespace {

// The six setters of each family follow this order. Script argument k + 1 goes to the family's
// handler slot first_slot + k, to names[k] and to errors[k].
constexpr int kLimits = 6;  // IMin, IMax, VMin, VMax, AMin, AMax

// One family of the handler's setters: where its slots begin, the
// parameter name and the error message of each.
struct SetterFamily {
  // The handler-table index of the IMin setter. The other five setters sit in the next five slots.
  int first_slot;
  const char* names[kLimits];
  const char* errors[kLimits];
};

constexpr SetterFamily kThresholds{
    DTAQ_IVT_THRESHOLDS,
    {"IMinThresh", "IMaxThresh", "VMinThresh", "VMaxThresh", "AMinThresh", "AMaxThresh"},
    {"Error setting Imin Threshold!", "Error setting Imax Threshold!", "Error setting Vmin Threshold!",
     "Error setting Vmax Threshold!", "Error setting AMin Threshold!", "Error setting AMax Threshold!"}};
constexpr SetterFamily kStopAts{
    DTAQ_IVT_STOP_ATS,
    {"IMin StopAt", "IMax StopAt", "VMin StopAt", "VMax StopAt", "AMin StopAt", "AMax StopAt"},
    {"Error setting IMin StopAt value!", "Error setting IMax StopAt value!", "Error setting VMin StopAt value!",
     "Error setting VMax StopAt value!", "Error setting AMin StopAt value!", "Error setting AMax StopAt value!"}};
// ExpIVTStopAtDelay reads this table in its own loop. Its setter takes an INDEX and no enable
// flag, so SetLimits does not fit it.
constexpr SetterFamily kDelays{
    DTAQ_IVT_DELAYS,
    {"IMin StopAtDelay", "IMax StopAtDelay", "VMin StopAtDelay", "VMax StopAtDelay", "AMin StopAtDelay",
     "AMax StopAtDelay"},
    {"Error setting IMin StopAtDelay value!", "Error setting IMax StopAtDelay value!",
     "Error setting VMin StopAtDelay value!", "Error setting VMax StopAtDelay value!",
     "Error setting AMin StopAtDelay value!", "Error setting AMax StopAtDelay value!"}};

// More than six would be dropped without a word: say so instead.
int LimitArgs(int argc, const char* function) {
  // Argument 0 is the IVT object itself, hence argc - 1. Seven values give argc 8 and n 7, which
  // is an error. The return is reached only for 0 to 6, and with 0 no limit changes.
  if (argc - 1 > kLimits) RunError("IVT.%s takes at most six arguments.", function);
  return argc - 1;
}

// A REAL sets and enables a limit, NIL clears it; a missing argument
// leaves it. Each setting stays when a later argument fails.
void SetLimits(IvtCurve* s, const SetterFamily& f, int argc, Evalue* argv, const char* function) {
  int n = LimitArgs(argc, function);
  for (int k = 0; k < n; ++k) {
    Evalue* v = Arg(argv, k + 1);
    // The type is checked before the handler is called, so a bad argument leaves this limit and
    // all later ones untouched.
    if (v->type != EV_NIL && v->type != EV_REAL) ParameterError(f.names[k], PARAM_INVALID_TYPE);
    // A handler with no setter in this slot counts as a failed setting.
    auto set = reinterpret_cast<DtaqLimitFn>(s->handler[f.first_slot + k]);
    bool on = v->type == EV_REAL;
    // Only a return of 1 counts as success. For example, IVT.Thresh(NIL, 2.5) calls the IMin
    // setter with (0.0, 0), which clears it, then the IMax setter with (2.5, 1).
    if (!set || set(s->acquisition, on ? double(v->p.r) : 0.0, on ? 1 : 0) != 1) RunError("%s", f.errors[k]);
  }
}

// Callers check for EV_BOOL first. Any non-zero payload reads as true.
bool Bool(const Evalue* v) { return v->p.u != 0; }

// Rows of the table; the script thread reads them only while no run
// appends (the script is frozen during a run).
uint32_t Rows(IvtCurve* s) { return s->header.table ? TableRows(s->header.table) : 0; }
// There is no bounds check here. Each caller keeps i below Rows(s), and Rows gives 0 when there is
// no table, so a missing table is never read.
const IvtRow& RowAt(IvtCurve* s, uint32_t i) {
  return *static_cast<const IvtRow*>(TableNthRow(s->header.table, i));
}

// A board with no over-string function, or one that gives null, yields "". Printing therefore
// always has a string for %s.
const char* OverText(IvtCurve* s, uint32_t over) {
  auto f = reinterpret_cast<PstatOverStrFn>(s->pstat_table[PSTAT_SLOT_OVER_STR]);
  const char* text = f ? f(s->board, over) : nullptr;
  return text ? text : "";
}

// One axis of the plot view from four arguments (INDEX, REAL, STRING,
// STRING) starting at argument `first`; `ordinals` names them in messages.
void ViewAxis(CurveHeader* c, int axis, Evalue* argv, int first, const char* const ordinals[4],
              const char* out_of_bounds) {
  Evalue* source = Arg(argv, first);
  if (source->type != EV_INDEX) RunError("Type of parameter %s must be INDEX.", ordinals[0]);
  // The source must be an INDEX from 0 to 6. For example, -1 or 7 ends the call with out_of_bounds
  // before any other argument of this axis is read.
  if (source->p.i < 0 || source->p.i > 6) RunError("%s", out_of_bounds);
  Evalue* value = Arg(argv, first + 1);
  if (value->type != EV_REAL) RunError("Type of parameter %s must be REAL.", ordinals[1]);
  Evalue* label = Arg(argv, first + 2);
  if (label->type != EV_STRING) RunError("Type of parameter %s must be STRING.", ordinals[2]);
  Evalue* units = Arg(argv, first + 3);
  if (units->type != EV_STRING) RunError("Type of parameter %s must be STRING.", ordinals[3]);
  // The source is narrowed to 16 bits only after the range check, so the cast cannot wrap.
  CurveSetAxis(c, axis, uint16_t(source->p.i), 0, value->p.r, EvalueString(label), EvalueString(units));
}

}  // namespace

extern "C" {

void ExpIVTThresh(Evalue* result, int argc, Evalue* argv) {
  SetLimits(IvtSelf(argv), kThresholds, argc, argv, "Thresh");
  NilSet(result);
}

void ExpIVTStopAt(Evalue* result, int argc, Evalue* argv) {
  SetLimits(IvtSelf(argv), kStopAts, argc, argv, "StopAt");
  NilSet(result);
}

void ExpIVTStopAtDelay(Evalue* result, int argc, Evalue* argv) {
  IvtCurve* s = IvtSelf(argv);
  int n = LimitArgs(argc, "StopAtDelay");
  for (int k = 0; k < n; ++k) {
    Evalue* v = Arg(argv, k + 1);
    // Only INDEX or NIL is accepted here. NIL sends a delay of 0, and there is no flag to switch
    // the limit off.
    if (v->type != EV_NIL && v->type != EV_INDEX) ParameterError(kDelays.names[k], PARAM_INVALID_TYPE);
    auto set = reinterpret_cast<DtaqDelayFn>(s->handler[kDelays.first_slot + k]);
    // As in SetLimits, each delay set before a failing argument stays set.
    if (!set || set(s->acquisition, v->type == EV_INDEX ? v->p.i : 0) != 1) RunError("%s", kDelays.errors[k]);
  }
  NilSet(result);
}

void ExpIVTMeasureAch(Evalue* result, int argc, Evalue* argv) {
  IvtCurve* s = IvtSelf(argv);
  // argc 2 means the object plus the single flag.
  if (argc != 2) RunError("IVT.MeasureAch takes one argument.");
  Evalue* flag = Arg(argv, 1);
  if (flag->type != EV_BOOL) ParameterError("Flag", PARAM_INVALID_TYPE);
  s->measure_ach = Bool(flag);
  BoolSet(result, s->measure_ach);
}

// The argument count is not checked. The flag is read as stored by ExpIVTSetInterruptTest.
void ExpIVTInterruptTest(Evalue* result, int, Evalue* argv) { BoolSet(result, IvtSelf(argv)->interrupt_test); }

void ExpIVTSetInterruptTest(Evalue* result, int argc, Evalue* argv) {
  IvtCurve* s = IvtSelf(argv);
  // Arguments after the first are ignored. A missing one reports the same type error as a wrong
  // type.
  Evalue* flag = argc >= 2 ? Arg(argv, 1) : nullptr;
  if (!flag || flag->type != EV_BOOL) ParameterError("Switch", PARAM_INVALID_TYPE);
  s->interrupt_test = Bool(flag);
  BoolSet(result, s->interrupt_test);
}

void ExpIVTSetPlotView(Evalue* result, int argc, Evalue* argv) {
  IvtCurve* s = IvtSelf(argv);
  CurveHeader* c = &s->header;
  int n = argc - 1;
  // The six-argument form sets X and Y. The ten-argument form adds Z.
  if (n != 6 && n != 10) RunError("Incorrect number of arguments passed.");
  NilSet(result);
  // The window is told 1 for the six-argument form and 2 for the ten-argument form.
  plat::SendMessage(c->window, curves::kCurveSetView, n == 6 ? 1 : 2, 0);
  Evalue* x = Arg(argv, 1);
  if (x->type != EV_REAL) RunError("Type of parameter one must be REAL.");
  Evalue* x_label = Arg(argv, 2);
  if (x_label->type != EV_STRING) RunError("Type of parameter two must be STRING.");
  // The X axis always takes source 0 and the unit "s".
  CurveSetAxis(c, 0, 0, 0, x->p.r, EvalueString(x_label), "s");
  // These words name script arguments three to six in the type errors that ViewAxis raises.
  static const char* const kY[4] = {"three", "four", "five", "six"};
  ViewAxis(c, 1, argv, 3, kY, "Y axis source out of bounds.");
  if (n == 10) {
    static const char* const kZ[4] = {"seven", "eight", "nine", "ten"};
    ViewAxis(c, 2, argv, 7, kZ, "Z axis source out of bounds.");
  }
}

void ExpIVTPrintl(Evalue* result, int argc, Evalue* argv) {
  IvtCurve* s = IvtSelf(argv);
  const char* tag = OutTagArg(argc, argv);
  // The row count is read once. It serves both the header and the loop, which holds because no run
  // appends while the script runs.
  uint32_t rows = Rows(s);
  OutTableHeader(tag, rows);
  OutTableColumns(OUT_TABLE_IVT);
  for (uint32_t i = 0; i < rows; ++i) {
    const IvtRow& r = RowAt(s, i);
    // The six values go in this order for each row, with the row's over text after them.
    const float reals[] = {r.t, r.vf, r.im, r.vu, r.sig, r.ach};
    OutTableRow(OUT_TABLE_IVT, i, reals, OverText(s, r.over), 0);
  }
  // Committed once, after the header and every row are out.
  OutCommit();
  NilSet(result);
}

void ExpIVTSprint(Evalue* result, int, Evalue* argv) {
  IvtCurve* s = IvtSelf(argv);
  // This leaves room for the tag, a comma and a signed int of up to eleven characters. For
  // example, tag "IV1" with 250 rows gives "IV1,250".
  char text[TVX_TAG_SIZE + 16];
  lsprintf(text, sizeof text, "%s,%d", ObjectTag(EvalueObject(argv)), int(Rows(s)));
  SetText(result, text);
}

void ExpIVTSprintPoint(Evalue* result, int argc, Evalue* argv) {
  IvtCurve* s = IvtSelf(argv);
  Evalue* n = argc == 2 ? Arg(argv, 1) : nullptr;
  if (!n || n->type != EV_INDEX) ParameterError("PointNumber", PARAM_INVALID_TYPE);
  // Negative numbers and numbers at or past the row count are refused. An empty table therefore
  // refuses every point.
  if (n->p.i < 0 || uint32_t(n->p.i) >= Rows(s)) ParameterError("PointNumber", PARAM_INVALID_VALUE);
  const IvtRow& r = RowAt(s, uint32_t(n->p.i));
  char text[256];
  // Tab-separated: the point number, t in %G, then five values in %.5E and the over text. For
  // example, point 0 at t 0.5 gives "0\t0.5\t1.00000E+00…".
  lsprintf(text, sizeof text, "%d\t%G\t%.5E\t%.5E\t%.5E\t%.5E\t%.5E\t%s", n->p.i, double(r.t), double(r.vf),
           double(r.im), double(r.vu), double(r.sig), double(r.ach), OverText(s, r.over));
  SetText(result, text);
}

void ExpIVTOverloadCount(Evalue* result, int argc, Evalue* argv) {
  IvtCurve* s = IvtSelf(argv);
  Evalue* mask = argc == 2 ? Arg(argv, 1) : nullptr;
  if (!mask || mask->type != EV_BITS) ParameterError("Bits", PARAM_INVALID_TYPE);
  // Only the low 16 bits of the mask count.
  uint32_t bits = mask->p.u & 0xFFFFu, rows = Rows(s);
  int32_t count = 0;
  for (uint32_t i = 0; i < rows; ++i)
    if (!(RowAt(s, i).over & bits)) ++count;
  IndexSet(result, count);
}

}  // extern "C"

namespace {
const HostExport kIvtNatives[] = {
    TVX_NATIVE(ExpIVTThresh),        TVX_NATIVE(ExpIVTStopAt),           TVX_NATIVE(ExpIVTStopAtDelay),
    TVX_NATIVE(ExpIVTMeasureAch),    TVX_NATIVE(ExpIVTInterruptTest),    TVX_NATIVE(ExpIVTSetInterruptTest),
    TVX_NATIVE(ExpIVTSetPlotView),   TVX_NATIVE(ExpIVTPrintl),           TVX_NATIVE(ExpIVTSprint),
    TVX_NATIVE(ExpIVTSprintPoint),   TVX_NATIVE(ExpIVTOverloadCount),
};
const HostExportRegistrar kRegisterIvtNatives(kIvtNatives);
}  // namespace
