// The script functions that every curve class shares (the base class CURVE
// of the script library). They run on the script thread; what changes the
// plots, axes or title is carried to the curve window's thread.
//
// Run-time errors leave by longjmp: no frame here holds an object with a
// destructor across one.
#include <cstring>

#include "host/curves/curve_host.h"
#include "host/data/datacol.h"
#include "host/data/table.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "platform/send_message.h"
#include "tarvix/native.h"
#include "tarvix/numtext.h"

using namespace tvx;
using namespace tvx::curves;

namespace {

// Room for the whole printed title arguments. ExpCurveSetTitle writes the terminator at index
// CURVE_TITLE_MAX, so this size must stay above that limit.
constexpr size_t kSprintText = 256;

// argv[0] is the receiver. CurveOfValue gives null unless the object's data is in the live-curve
// set, and ParameterError leaves by longjmp, so a returned pointer is always a registered curve.
CurveHeader* Self(Evalue* argv) {
  CurveHeader* c = CurveOfValue(argv);
  if (!c) ParameterError("Curve", PARAM_INVALID_TYPE);
  return c;
}

// A curve without a table counts as having 0 rows and 0 columns, so ColumnArg then rejects every
// column.
uint32_t Rows(CurveHeader* c) { return c->table ? TableRows(c->table) : 0; }
uint32_t Cols(CurveHeader* c) { return c->table ? TableCols(c->table) : 0; }

// Axes are numbered 0 to 2 and index c->axes directly; anything else raises before the array is
// touched.
int AxisNumber(Evalue* v) {
  if (v->type != EV_INDEX) ParameterError("AxisNo", PARAM_INVALID_TYPE);
  if (v->p.i < 0 || v->p.i > 2) ParameterError("AxisNo", PARAM_INVALID_VALUE);
  return v->p.i;
}

bool IsNil(const Evalue* v) { return v->type == EV_NIL; }

// A column of the curve's table, by INDEX.
uint32_t ColumnArg(CurveHeader* c, Evalue* v, const char* name) {
  if (v->type != EV_INDEX) ParameterError(name, PARAM_INVALID_TYPE);
  // The sign test comes before the cast, so a negative index cannot wrap into range. With Cols of
  // 0, every index fails.
  if (v->p.i < 0 || uint32_t(v->p.i) >= Cols(c)) ParameterError(name, PARAM_INVALID_VALUE);
  return uint32_t(v->p.i);
}

}  // namespace

extern "C" {

// Self is called only to reject a receiver that is not a live curve; the result is the object's
// tag.
void ExpCurveTag(Evalue* result, int, Evalue* argv) {
  Self(argv);
  StringSet(result, RunStringMake(ObjectTag(EvalueObject(argv))));
}

void ExpCurveActivate(Evalue* result, int, Evalue* argv) {
  CurveHeader* c = Self(argv);
  // The activation goes through the runner window recorded when the curve was made.
  RunnerActivateCurve(c->runner_window, c->window);
  NilSet(result);
}

void ExpCurveSprint(Evalue* result, int, Evalue* argv) {
  CurveHeader* c = Self(argv);
  // The tag size plus 16 leaves room for the space and the row count in decimal. For example, tag
  // "CURVE" with 42 rows gives "CURVE 42".
  char text[TVX_TAG_SIZE + 16];
  lsprintf(text, sizeof text, "%s %d", ObjectTag(EvalueObject(argv)), int(Rows(c)));
  StringSet(result, RunStringMake(text));
}

// Row count of the table, or 0 for a curve without one.
void ExpCurveCount(Evalue* result, int, Evalue* argv) { IndexSet(result, int32_t(Rows(Self(argv)))); }

void ExpCurveSetTitle(Evalue* result, int argc, Evalue* argv) {
  CurveHeader* c = Self(argv);
  // Printed whole, then cut: Sprint leaves out a value that does not fit.
  char text[kSprintText];
  // Every argument after the receiver is printed, argc - 1 values starting at argv[1].
  Sprint(text, sizeof text, argc - 1, Arg(argv, 1));
  // This cuts the title to at most CURVE_TITLE_MAX characters. SendMessage waits for the window's
  // thread, so this stack buffer is still alive when SetTitle copies it into c->title.
  text[CURVE_TITLE_MAX] = '\0';
  plat::SendMessage(c->window, kCurveSetTitle, 0, reinterpret_cast<LPARAM>(text));
  NilSet(result);
}

// The title is read straight from the header that the window thread's SetTitle fills.
void ExpCurveTitle(Evalue* result, int, Evalue* argv) { StringSet(result, RunStringMake(Self(argv)->title)); }

void ExpCurveSetPlotView(Evalue* result, int argc, Evalue* argv) {
  // argc counts the receiver, so 2 means exactly one argument.
  if (argc != 2) RunError("1 argument required");
  CurveHeader* c = Self(argv);
  Evalue* view = Arg(argv, 1);
  if (view->type != EV_INDEX) ParameterError("PlotView", PARAM_INVALID_TYPE);
  // The range is 0 to CURVE_PLOT_VIEW_MAX inclusive. The window may still refuse the view and
  // store 0, and that answer is not passed back to the script.
  if (view->p.i < 0 || view->p.i > CURVE_PLOT_VIEW_MAX) ParameterError("PlotView", PARAM_INVALID_VALUE);
  plat::SendMessage(c->window, kCurveSetView, WPARAM(view->p.i), 0);
  NilSet(result);
}

void ExpCurveSetAxis(Evalue* result, int argc, Evalue* argv) {
  // Receiver plus axis, source, scale, minimum, label and units; each of the last five may be NIL.
  if (argc != 7) RunError("6 arguments required");
  CurveHeader* c = Self(argv);
  int axis = AxisNumber(Arg(argv, 1));
  // A copy of the current axis: every NIL argument keeps the value it already has.
  CurveAxis a = c->axes[axis];
  Evalue* source = Arg(argv, 2);
  if (!IsNil(source)) a.column = uint16_t(ColumnArg(c, source, "Source"));
  Evalue* scale = Arg(argv, 3);
  if (!IsNil(scale)) {
    if (scale->type != EV_INDEX) ParameterError("Scale", PARAM_INVALID_TYPE);
    // Any index is accepted here; CurveSetAxis turns every value other than TVX_AXIS_LOG into
    // linear.
    a.scale = uint16_t(scale->p.i);
  }
  Evalue* min = Arg(argv, 4);
  if (!IsNil(min)) {
    if (min->type != EV_REAL) ParameterError("MinVal", PARAM_INVALID_TYPE);
    // Written as a negated test so that NaN is rejected along with zero and negative minimums.
    if (!(min->p.r > 0)) ParameterError("MinVal", PARAM_INVALID_VALUE);
    a.min_value = min->p.r;
  }
  Evalue* label = Arg(argv, 5);
  if (!IsNil(label) && label->type != EV_STRING) ParameterError("Label", PARAM_INVALID_TYPE);
  Evalue* units = Arg(argv, 6);
  if (!IsNil(units) && units->type != EV_STRING) ParameterError("Units", PARAM_INVALID_TYPE);
  // CurveSetAxis recomputes the column's offset in the table and carries the new axis to the
  // window thread.
  CurveSetAxis(c, axis, a.column, a.scale, a.min_value, IsNil(label) ? a.label : EvalueString(label),
               IsNil(units) ? a.units : EvalueString(units));
  // Any flips set earlier are dropped once the axis changes.
  plat::SendMessage(c->window, kCurveClearFlips, 0, 0);
  NilSet(result);
}

void ExpCurveFlipAxis(Evalue* result, int argc, Evalue* argv) {
  // Receiver plus axis number and flip flag.
  if (argc != 3) RunError("2 arguments required");
  CurveHeader* c = Self(argv);
  int axis = AxisNumber(Arg(argv, 1));
  Evalue* flip = Arg(argv, 2);
  if (!IsNil(flip) && flip->type != EV_BOOL) ParameterError("FlipAxis", PARAM_INVALID_TYPE);
  // NIL and false both send 0 (not flipped); only true sends 1.
  plat::SendMessage(c->window, kCurveFlip, WPARAM(axis), flip->type == EV_BOOL && flip->p.u ? 1 : 0);
  NilSet(result);
}

void ExpCurveDataCol(Evalue* result, int argc, Evalue* argv) {
  CurveHeader* c = Self(argv);
  // A call with no argument gets a null n, which the type check turns into a parameter error.
  Evalue* n = argc >= 2 ? Arg(argv, 1) : nullptr;
  if (!n || n->type != EV_INDEX) ParameterError("ColumnNumber", PARAM_INVALID_TYPE);
  if (n->p.i < 0 || uint32_t(n->p.i) >= Cols(c)) ParameterError("ColumnNumber", PARAM_INVALID_VALUE);
  char tag[TVX_TAG_SIZE + 16];
  // The column's tag is the curve's tag, "_C" and the column number, so "CURVE" with column 3
  // gives "CURVE_C3".
  lsprintf(tag, sizeof tag, "%s_C%d", ObjectTag(EvalueObject(argv)), n->p.i);
  ObjectRec* o = data::MakeDataColObject(tag, c->table, uint32_t(n->p.i));
  if (!o) RunError("Unable to allocate DataCol");
  ObjectSet(result, o);
}

void ExpCurveDataValue(Evalue* result, int argc, Evalue* argv) {
  if (argc != 3) RunError("2 arguments required");
  CurveHeader* c = Self(argv);
  Evalue* point = Arg(argv, 1);
  // The point may be NIL or an index; any other type raises.
  if (!IsNil(point) && point->type != EV_INDEX) ParameterError("Point", PARAM_INVALID_TYPE);
  uint32_t column = ColumnArg(c, Arg(argv, 2), "Column");
  uint32_t rows = Rows(c);
  // The column is checked first, so a bad column raises even when the table has no rows; with no
  // rows the result is NIL.
  if (rows == 0) return NilSet(result);
  // The last row is the default. A NIL or out-of-range point falls back to it, so with 10 rows
  // both 25 and -1 read row 9.
  uint32_t row = rows - 1;
  if (point->type == EV_INDEX && point->p.i >= 0 && uint32_t(point->p.i) < rows) row = uint32_t(point->p.i);
  TableDataValue(c->table, row, column, result);
}

void ExpCurveClear(Evalue* result, int, Evalue* argv) {
  CurveHeader* c = Self(argv);
  // The rows are cleared on the script thread, then kCurveCleared makes the window reset its last
  // point and plots.
  if (c->table) TableClear(c->table);
  plat::SendMessage(c->window, kCurveCleared, 0, 0);
  NilSet(result);
}

}  // extern "C"

namespace {
// Registered at static initialisation through HostExportRegistrar, so these natives exist before
// any script runs.
const HostExport kCurveNatives[] = {
    TVX_NATIVE(ExpCurveTag),      TVX_NATIVE(ExpCurveActivate), TVX_NATIVE(ExpCurveSprint),
    TVX_NATIVE(ExpCurveCount),    TVX_NATIVE(ExpCurveSetTitle), TVX_NATIVE(ExpCurveTitle),
    TVX_NATIVE(ExpCurveSetPlotView), TVX_NATIVE(ExpCurveSetAxis), TVX_NATIVE(ExpCurveFlipAxis),
    TVX_NATIVE(ExpCurveDataCol),  TVX_NATIVE(ExpCurveDataValue), TVX_NATIVE(ExpCurveClear),
};
const HostExportRegistrar kRegisterCurveNatives(kCurveNatives);
}  // namespace
