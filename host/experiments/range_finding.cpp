// Range finding: PSTAT.FindIERange, FindVchRange and FindIchRange let the
// device autorange one channel and give back the range it settled on.
//
// Threads. The script thread binds the board, makes the window (a curve
// window of the runner, on the runner thread), the queue and the
// acquisition, sets `active` and posts the start; from then on only the
// window touches the record's handler, acquisition and queue, until its end
// thaws the script. The script thread frees the record after the thaw. So
// the handler's Run, Stop and Delete are all made on one thread, and an
// abort or a button that comes during the start cannot delete the
// acquisition under a Run.
//
// Run-time errors leave by longjmp: no frame here holds an object with a
// destructor across one.
#include <cstdlib>

#include "host/experiments/auto_acquisition.h"
#include "host/runner/runner_thread.h"
#include "host/script/interpreter/host_exports.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "tarvix/native.h"
#include "tarvix/queue.h"
#include "tarvix/runner_window.h"

using namespace tvx;
using namespace tvx::experiments;

namespace {

// Posted by the script thread once everything is made.
constexpr UINT kStartMessage = WM_USER + 200;

struct RangeKind {
  int code;  // the handler's kind
  const char* window_name;
  int range_slot;  // where the device tells the channel's range
  const char* no_storage;
};

constexpr RangeKind kIE{kAutoRangeIE, "AUTORANGE_IE", PSTAT_SLOT_IE_RANGE, "Unable to allocate IERange data storage"};
constexpr RangeKind kVch{kAutoRangeVch, "AUTORANGE_VCH", PSTAT_SLOT_VCH_RANGE,
                         "Unable to allocate V Channel Range data storage"};
constexpr RangeKind kIch{kAutoRangeIch, "AUTORANGE_ICH", PSTAT_SLOT_ICH_RANGE,
                         "Unable to allocate I Channel Range data storage"};

// One per call. Owner: the script thread, which frees it after the thaw;
// the window reaches it through its user data until its end.
struct RangeFinding {
  const RangeKind* kind;
  PstatBinding pstat;
  RunnerRec* runner;
  HWND runner_window;
  HWND window;
  InterpRec* interp;
  Queue* queue;
  const TvxAnyFn* handler;
  void* acquisition;
  int32_t active;  // set by the script thread before the start, cleared by the end
  int32_t run_failed;
  DWORD run_error;
};

RangeFinding* Record(HWND w) { return reinterpret_cast<RangeFinding*>(plat::GetWindowLongPtr(w, GWLP_USERDATA)); }

void DropQueued(Queue* q) {
  while (QueueStartDeque(q)) QueueEndDeque(q);
}

// Runner thread. The range is the one the board has now, whether the search
// ended by itself or was cut short.
void End(RangeFinding* f) {
  if (!__atomic_exchange_n(&f->active, 0, __ATOMIC_ACQ_REL)) return;
  int range = PstatQuery(f->pstat, f->kind->range_slot);
  AutoEnd(f->handler, f->acquisition);
  f->acquisition = nullptr;
  for (int b = 1; b <= 3; ++b) RunnerButtonEnable(f->runner_window, b, 0, RUNNER_BLANK);
  if (RunnerExperiment(f->runner) == f->window) RunnerSetExperiment(f->runner, 0);
  // Detached first: taking the window off the runner sends it a message
  // that destroys it.
  HWND w = f->window;
  plat::SetWindowLongPtr(w, GWLP_USERDATA, 0);
  RunnerDeleteCurveWindow(f->runner_window, f->kind->window_name, w);
  QueueDelete(f->queue);
  f->queue = nullptr;
  InterpRec* ip = f->interp;
  InterpThaw(ip, EV_INDEX, uint32_t(range));  // the record is the script's from here on
}

void Close(HWND w, RangeFinding* f) {
  if (f) End(f);
  if (plat::IsWindow(w)) plat::DestroyWindow(w);
}

// Runner thread: the buttons are bound only now, so that none can end a
// run that has not begun.
void Start(HWND w, RangeFinding* f) {
  if (!__atomic_load_n(&f->active, __ATOMIC_ACQUIRE)) return;
  RunnerButtonEnable(f->runner_window, 1, w, RUNNER_SKIP);
  RunnerButtonEnable(f->runner_window, 3, w, RUNNER_POINT);
  // An abort that came while the script was making the window saw no run.
  if (AbortPending(f->runner)) return End(f);
  DWORD error = 0;
  if (AutoRun(f->handler, f->acquisition, &error)) return;
  f->run_failed = 1;
  f->run_error = error;
  End(f);
}

LRESULT RangeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  RangeFinding* f = Record(w);
  switch (m) {
    case kStartMessage:
      if (f) Start(w, f);
      return 0;
    case TVX_QUEUE_MESSAGE:
      if (!f || !__atomic_load_n(&f->active, __ATOMIC_ACQUIRE)) return 0;
      if (wp == QUEUE_STATUS_DATA || wp == QUEUE_STATUS_LAST) DropQueued(f->queue);
      if (wp == QUEUE_STATUS_END || wp == QUEUE_STATUS_LAST) Close(w, f);
      return 0;
    case RUNNER_WM_BUTTON:
      if (!f) return 0;
      if (wp == RUNNER_SKIP) Close(w, f);
      if (wp == RUNNER_POINT && __atomic_load_n(&f->active, __ATOMIC_ACQUIRE))
        if (auto point = reinterpret_cast<PstatManualPointFn>(f->pstat.table[PSTAT_SLOT_MANUAL_POINT]))
          point(f->pstat.board);
      return 0;
    case RUNNER_WM_ABORT_EXPERIMENT:
      if (f) End(f);
      return 0;
    case WM_CLOSE:
    case RUNNER_WM_CURVE_DELETED: Close(w, f); return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

// Script thread, before the start: what was made goes, the window with it.
void Abandon(RangeFinding* f) {
  if (f->window) {
    plat::SetWindowLongPtr(f->window, GWLP_USERDATA, 0);
    if (RunnerExperiment(f->runner) == f->window) RunnerSetExperiment(f->runner, 0);
    RunnerDeleteCurveWindow(f->runner_window, f->kind->window_name, f->window);
  }
  AutoEnd(f->handler, f->acquisition);
  QueueDelete(f->queue);
  std::free(f);
}

// Why the channel cannot be ranged in the board's present set-up, or none.
const char* Refusal(const RangeKind& kind, const PstatBinding& p) {
  if (kind.code == kAutoRangeIE) {
    if (PstatQuery(p, PSTAT_SLOT_CTRL_MODE) == 0) return "Unable to autorange I/E. Pstat Control Mode must not be GSTAT";
    if (PstatQuery(p, PSTAT_SLOT_POS_FEED_ENABLE) == 1)
      return "Unable to autorange I/E. Positive feedback must be disabled";
  }
  if (kind.code == kAutoRangeIch && PstatQuery(p, PSTAT_SLOT_CTRL_MODE) != 1)
    return "Unable to autorange. Pstat Control Mode must be PSTAT";
  return nullptr;
}

void FindRange(Evalue* result, Evalue* self, const RangeKind& kind) {
  PstatBinding p = OwnedPstat(self);
  RunnerRec* r = TvxCurrentRunner();
  InterpRec* ip = TvxCurrentInterp();
  auto* f = static_cast<RangeFinding*>(std::calloc(1, sizeof(RangeFinding)));
  if (!f) RunError("%s", kind.no_storage);
  f->kind = &kind;
  f->pstat = p;
  f->runner = r;
  f->runner_window = r ? r->window : 0;
  f->interp = ip;
  f->window = r ? RunnerCreateCurveWindow(f->runner_window, RangeProc, kind.window_name, 0, RUNNER_DEFAULT,
                                          RUNNER_DEFAULT, RUNNER_DEFAULT, RUNNER_DEFAULT, nullptr)
                : 0;
  if (!f->window) {
    std::free(f);
    RunError("Unable to create curve Window");
  }
  plat::SetWindowLongPtr(f->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(f));
  RunnerSetExperiment(r, f->window);

  if (const char* refusal = Refusal(kind, p)) {
    Abandon(f);
    RunError("%s", refusal);
  }
  f->queue = QueueNew(sizeof(AutoPointRecord), kAutoQueueSlots, f->window, TVX_QUEUE_MESSAGE);
  if (!f->queue) {
    Abandon(f);
    RunError("Unable to create data queue.");
  }
  f->handler = AutoHandler(p);
  if (!f->handler) {
    Abandon(f);
    RunError("The potentiostat's driver library has no automatic acquisition handler.");
  }
  f->acquisition = AutoNew(f->handler, f->queue, p, kind.code);
  if (!f->acquisition) {
    Abandon(f);
    RunError("Unable to create Data Acquisition Object.");
  }

  __atomic_store_n(&f->active, 1, __ATOMIC_RELEASE);
  // A start that cannot be posted would leave nobody to thaw the script;
  // whichever side clears `active` first cleans up.
  if (!plat::PostMessage(f->window, kStartMessage, 0, 0) && __atomic_exchange_n(&f->active, 0, __ATOMIC_ACQ_REL)) {
    Abandon(f);
    RunError("Unable to create curve Window");
  }
  InterpFreeze(ip, result);
  int failed = f->run_failed;
  DWORD error = f->run_error;
  std::free(f);
  if (failed) AutoRunRefused(p, error, kind.code);
}

}  // namespace

extern "C" {

void ExpPstatFindIERange(Evalue* result, int, Evalue* argv) { FindRange(result, argv, kIE); }
void ExpPstatFindVchRange(Evalue* result, int, Evalue* argv) { FindRange(result, argv, kVch); }
void ExpPstatFindIchRange(Evalue* result, int, Evalue* argv) { FindRange(result, argv, kIch); }

}  // extern "C"

namespace {
const HostExport kRangeNatives[] = {TVX_NATIVE(ExpPstatFindIERange), TVX_NATIVE(ExpPstatFindVchRange),
                                    TVX_NATIVE(ExpPstatFindIchRange)};
const HostExportRegistrar kRegisterRangeNatives(kRangeNatives);
}  // namespace
