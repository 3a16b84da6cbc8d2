// The IVT curve's cook window: it moves points from the curve queue into
// the table in batches, serves the runner's buttons and ends the run.
// Cook thread.
#include <cstring>

#include "host/experiments/ivt_curve.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "tarvix/queue.h"
#include "tarvix/runner_window.h"
#include "tarvix/table.h"

namespace tvx::experiments {

namespace {

constexpr const char* kStopTexts[] = {"Curve Done", "I < Imin", "I > Imax", "V < Vmin",
                                      "V > Vmax",   "A < Amin", "A > Amax"};

void FillRow(IvtRow* row, const IvtRecord& r) {
  *row = IvtRow{r.t, r.vf, r.vu, r.im, r.sig, r.ach, r.status};
}

// A table cleared for a new run keeps its row flags, so a row starts from
// none of the drawing bits, the colour of an earlier overload included.
uint8_t RowFlags(uint8_t old, uint8_t status) {
  uint8_t flags = uint8_t(old & ~(CURVE_ROW_DRAWN | CURVE_ROW_HIDDEN | CURVE_ROW_COLOR_MASK));
  if (!(status & 0x20)) flags |= CURVE_ROW_HIDDEN;
  return flags;
}

void StoreBatch(IvtCurve* s) {
  CurveHeader* c = &s->header;
  Table* t = c->table;
  if (!t || !c->queue) return;
  uint32_t before = TableRows(t), after = before;
  auto query = reinterpret_cast<RunnerOverloadQuery>(s->pstat_table[PSTAT_SLOT_OVER_CHK]);
  while (const void* slot = QueueStartDeque(c->queue)) {
    IvtRecord r;
    std::memcpy(&r, slot, sizeof r);
    auto* row = static_cast<char*>(TableNextNRows(t, 1));
    if (r.stop_code) {
      __atomic_store_n(&s->stop_reason, r.stop_code, __ATOMIC_RELEASE);
      RunnerSetStatus(c->runner_window, IvtStopText(r.stop_code));
    }
    if (row) {
      auto index = uint32_t((row - static_cast<char*>(TableDataArray(t))) / TableRecordLength(t));
      FillRow(reinterpret_cast<IvtRow*>(row), r);
      uint8_t* flags = TableControlArray(t) + index;
      *flags = RowFlags(*flags, r.status);
      CurveSetLastPoint(c, index);
      if (CurveRowOverload(c, query, s->board, r.status)) *flags = uint8_t((*flags & 0x3F) | CURVE_ROW_RED);
      after = index + 1;
    }
    QueueEndDeque(c->queue);  // a point that found no row is lost
  }
  TableEndNRows(t);
  CurveBatchOverload(c);
  CurvePostNewRows(c, before, after);
}

void DropQueued(Queue* q) {
  if (!q) return;
  while (QueueStartDeque(q)) QueueEndDeque(q);
}

// The handler's Stop posts its end notification to this window; with the
// script thawed, a new Run could start before that message is served and be
// ended by it. So the points still queued are stored now and the run's
// queue messages taken out of the window's queue before the thaw.
void SettleQueue(IvtCurve* s) {
  StoreBatch(s);
  MSG m;
  HWND w = s->header.cook_window;
  while (plat::PeekMessage(&m, w, TVX_QUEUE_MESSAGE, TVX_QUEUE_MESSAGE, PM_REMOVE)) {
  }
}

void EndRun(IvtCurve* s) {
  CurveHeader* c = &s->header;
  if (!__atomic_exchange_n(&c->running, 0, __ATOMIC_ACQ_REL)) return;
  IvtHandlerOp(s, DTAQ_SLOT_STOP);
  SettleQueue(s);
  for (int b = 1; b <= 3; ++b) RunnerButtonEnable(c->runner_window, b, 0, RUNNER_BLANK);
  RunnerClearStatusOverload(c->runner_window);
  InterpThaw(c->interp, EV_NIL, 0);
}

void Command(IvtCurve* s, WPARAM command) {
  CurveHeader* c = &s->header;
  if (!__atomic_load_n(&c->running, __ATOMIC_ACQUIRE)) return;
  switch (command) {
    case RUNNER_PAUSE:
      RunnerSetStatus(c->runner_window, "Paused");
      RunnerButtonEnable(c->runner_window, 2, c->cook_window, RUNNER_CONT);
      IvtHandlerOp(s, DTAQ_SLOT_PAUSE);
      break;
    case RUNNER_CONT:
      RunnerSetStatus(c->runner_window, "Running");
      RunnerButtonEnable(c->runner_window, 2, c->cook_window, RUNNER_PAUSE);
      IvtHandlerOp(s, DTAQ_SLOT_RESUME);
      break;
    case RUNNER_ABORT: EndRun(s); break;
    case RUNNER_SKIP: IvtHandlerOp(s, DTAQ_SLOT_SKIP); break;
    case RUNNER_POINT: IvtHandlerOp(s, DTAQ_SLOT_POINT); break;
    default: break;
  }
}

}  // namespace

const char* IvtStopText(int32_t code) {
  return code > 0 && code < int32_t(std::size(kStopTexts)) ? kStopTexts[code] : kStopTexts[0];
}

void IvtHandlerOp(const IvtCurve* s, int slot) {
  if (!s->handler || !s->acquisition) return;
  if (auto op = reinterpret_cast<DtaqOpFn>(s->handler[slot])) op(s->acquisition);
}

LRESULT IvtCookProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  CurveHeader* c = CurveFromWindow(w);
  if (!c) return plat::DefWindowProc(w, m, wp, lp);
  IvtCurve* s = Ivt(c);
  switch (m) {
    case TVX_QUEUE_MESSAGE:
      // Records between runs belong to none; the queue is still emptied,
      // since only an empty queue sends the next data message.
      if (!__atomic_load_n(&c->running, __ATOMIC_ACQUIRE)) {
        DropQueued(c->queue);
        return 0;
      }
      if (wp == QUEUE_STATUS_DATA || wp == QUEUE_STATUS_LAST) StoreBatch(s);
      if (wp == QUEUE_STATUS_END || wp == QUEUE_STATUS_LAST) EndRun(s);
      return 0;
    case RUNNER_WM_BUTTON: Command(s, wp); return 0;
    case RUNNER_WM_ABORT_EXPERIMENT: EndRun(s); return 0;
    case WM_CLOSE:
      EndRun(s);
      plat::DestroyWindow(w);
      return 0;
    case WM_DESTROY: plat::PostQuitMessage(0); return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

}  // namespace tvx::experiments
