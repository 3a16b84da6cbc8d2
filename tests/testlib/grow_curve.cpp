// A plug-in library with a curve class that grows point by point, for the
// tests that show, print and save curves through the front ends (in the
// test process, or in the tarvix program, which loads it as any script
// library). A script declares the class itself:
//   library Grow = "<this library>"
//   class GROWCURVE
//     ivar Table
//     cfunction New callin Grow @ "GrowCurveNew"     ; New(tag, view)
//     ifunction Grow callin Grow @ "GrowCurveGrow"   ; Grow(n, pause_us)
// Grow(n, pause_us) hands the cook thread n more points (X = i, Y = i mod 37
// and its square for the second plot), one at a time with the pause
// between, and returns once they are all in the table.
#include <chrono>
#include <cstring>
#include <thread>

#include "host/script/interpreter/native_args.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "tarvix/curve.h"
#include "tarvix/native.h"

namespace {

using tvx::IndexArg;
using tvx::StringArg;

struct Point {
  float x, y, y2;
};

void Drain(CurveHeader* c) {
  Table* t = c->table;
  uint32_t before = TableRows(t), after = before;
  const char* base = static_cast<const char*>(TableDataArray(t));
  uint8_t* flags = TableControlArray(t);
  while (auto* slot = static_cast<const Point*>(QueueStartDeque(c->queue))) {
    Point p = *slot;
    QueueEndDeque(c->queue);
    auto* row = static_cast<char*>(TableNextNRows(t, 1));
    if (!row) continue;
    uint32_t index = uint32_t((row - base) / TableRecordLength(t));
    std::memcpy(row, &p, sizeof p);
    flags[index] = uint8_t(flags[index] & ~(CURVE_ROW_DRAWN | CURVE_ROW_HIDDEN | CURVE_ROW_COLOR_MASK));
    CurveSetLastPoint(c, index);
    after = index + 1;
  }
  TableEndNRows(t);
  CurvePostNewRows(c, before, after);
}

void EndMeasurement(CurveHeader* c) {
  if (!__atomic_exchange_n(&c->running, 0, __ATOMIC_SEQ_CST)) return;
  RunnerSetExperiment(c->runner, 0);
  InterpThaw(c->interp, EV_NIL, 0);
}

LRESULT CookProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  CurveHeader* c = CurveFromWindow(w);
  if (!c) return tvx::plat::DefWindowProc(w, m, wp, lp);
  switch (m) {
    case TVX_QUEUE_MESSAGE:
      if (wp == QUEUE_STATUS_DATA || wp == QUEUE_STATUS_LAST) Drain(c);
      if (wp == QUEUE_STATUS_LAST || wp == QUEUE_STATUS_END) EndMeasurement(c);
      return 0;
    case RUNNER_WM_ABORT_EXPERIMENT: EndMeasurement(c); return 0;
    case WM_CLOSE:
      EndMeasurement(c);
      tvx::plat::DestroyWindow(w);
      return 0;
    case WM_DESTROY: tvx::plat::PostQuitMessage(0); return 0;
  }
  return tvx::plat::DefWindowProc(w, m, wp, lp);
}

void GrowCurveNew(Evalue* result, int argc, Evalue* argv) {
  if (argc != 3) RunError("2 arguments required");
  const char* tag = StringArg(argv, 1, "Tag");
  int32_t view = IndexArg(argv, 2, "PlotView");
  ColumnConverter real{};
  TableColumnReal(nullptr, &real);
  ObjectRec* table =
      TableNew("CURVEDATA", tag, 3, 12, "X", "X", &real, 0u, "Y", "Y", &real, 4u, "Y2", "Y2", &real, 8u);
  ObjectRec* o = CurveNew(argv, sizeof(CurveHeader), tag, nullptr, table, nullptr, CookProc, uint16_t(view));
  auto* c = static_cast<CurveHeader*>(o->data);
  c->queue = QueueNew(sizeof(Point), 256, c->cook_window, TVX_QUEUE_MESSAGE);
  if (!c->queue) RunError("Unable to create curve data queue.");
  ObjectSet(result, o);
}

void GrowCurveGrow(Evalue* result, int, Evalue* argv) {
  CurveHeader* c = CurveOfValue(argv);
  if (!c) RunError("Not a growing curve");
  uint32_t n = uint32_t(IndexArg(argv, 1, "Points"));
  auto pause = std::chrono::microseconds(IndexArg(argv, 2, "Pause"));
  uint32_t first = CurveCount(c);
  __atomic_store_n(&c->running, 1, __ATOMIC_SEQ_CST);
  RunnerSetExperiment(c->runner, c->cook_window);
  for (uint32_t i = first; i < first + n && !RunnerAborted(c->runner); ++i) {
    void* slot;
    while (!(slot = QueueStartEnque(c->queue))) std::this_thread::sleep_for(std::chrono::microseconds(100));
    float y = float(i % 37);
    *static_cast<Point*>(slot) = Point{float(i), y, y * y};
    QueueEndEnque(c->queue);
    if (pause.count()) std::this_thread::sleep_for(pause);
  }
  QueueStatus(c->queue, QUEUE_STATUS_LAST);
  InterpFreeze(c->interp, result);
}

const TvxExport kExports[] = {
    {"GrowCurveNew", 1, reinterpret_cast<TvxAnyFn>(&GrowCurveNew), 0},
    {"GrowCurveGrow", 2, reinterpret_cast<TvxAnyFn>(&GrowCurveGrow), 0},
};
}  // namespace

extern "C" {
TVX_EXPORT_TABLE(kExports)
}
