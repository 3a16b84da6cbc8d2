// Single measurements: PSTAT.MeasureV, MeasureI and MeasureA take one point
// and give back its potential, current or auxiliary voltage.
//
// Threads. The script thread binds the board, has the runner make the
// hidden window (class "VEX_MEASUREA", on the runner thread), makes the
// queue and the acquisition, sets `active`, notes the window as its wait
// window (so that the runner's abort closes it) and posts the start; from
// then on only the window touches the handler, acquisition and queue. The
// window's destruction thaws the script, which frees the record.
//
// Run-time errors leave by longjmp: no frame here holds an object with a
// destructor across one.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "host/experiments/auto_acquisition.h"
#include "host/runner/runner_thread.h"
#include "host/script/interpreter/host_exports.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "platform/window_class.h"
#include "tarvix/native.h"
#include "tarvix/queue.h"
#include "tarvix/runner_window.h"

using namespace tvx;
using namespace tvx::experiments;

namespace {

constexpr const char* kMeasureClass = "VEX_MEASUREA";
constexpr const char* kMeasureTitle = "MeasureOne";
// Posted by the script thread once everything is made.
constexpr UINT kStartMessage = WM_USER + 200;

// One per call. Owner: the script thread, which frees it after the thaw;
// the window reaches it through its first window word until it dies.
struct Measurement {
  int32_t active;  // set by the script thread before the start, cleared by the close
  InterpRec* interp;
  RunnerRec* runner;
  PstatBinding pstat;
  Queue* queue;
  const TvxAnyFn* handler;
  void* acquisition;
  AutoPointRecord point;  // the caller's buffer
  int32_t has_point;
  int32_t run_failed;
  DWORD run_error;
};

Measurement* Record(HWND w) { return reinterpret_cast<Measurement*>(plat::GetWindowLongPtr(w, 0)); }

// Runner thread: the run ends and what it used goes; the window's
// destruction then thaws the script.
void Release(Measurement* m) {
  if (!m || !__atomic_exchange_n(&m->active, 0, __ATOMIC_ACQ_REL)) return;
  AutoEnd(m->handler, m->acquisition);
  m->acquisition = nullptr;
  QueueDelete(m->queue);
  m->queue = nullptr;
}

void Close(HWND w, Measurement* m) {
  Release(m);
  plat::DestroyWindow(w);
}

// Every record queued by now; the last one is the measurement.
void TakePoints(Measurement* m) {
  while (const void* slot = QueueStartDeque(m->queue)) {
    std::memcpy(&m->point, slot, sizeof m->point);
    m->has_point = 1;
    QueueEndDeque(m->queue);
  }
}

void Start(HWND w, Measurement* m) {
  if (!__atomic_load_n(&m->active, __ATOMIC_ACQUIRE)) return;
  // An abort that came while the script was making the window saw none.
  if (AbortPending(m->runner)) return Close(w, m);
  DWORD error = 0;
  if (AutoRun(m->handler, m->acquisition, &error)) return;
  m->run_failed = 1;
  m->run_error = error;
  Close(w, m);
}

void Destroyed(HWND w, Measurement* m) {
  if (!m) return;
  Release(m);  // a window destroyed without a close
  plat::SetWindowLongPtr(w, 0, 0);
  InterpRec* ip = m->interp;
  InterpSetWaitWindow(ip, 0);
  InterpThaw(ip, EV_NIL, 0);  // the record is the script's from here on
}

LRESULT MeasureProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_NCCREATE) {
    auto* made = reinterpret_cast<const CREATESTRUCT*>(lp)->lpCreateParams;
    plat::SetWindowLongPtr(w, 0, reinterpret_cast<LONG_PTR>(made));
  }
  Measurement* m = Record(w);
  switch (message) {
    case kStartMessage:
      if (m) Start(w, m);
      return 0;
    case TVX_QUEUE_MESSAGE:
      if (!m || !__atomic_load_n(&m->active, __ATOMIC_ACQUIRE)) return 0;
      // The first batch is the measurement; later ones are not waited for.
      if (wp == QUEUE_STATUS_DATA || wp == QUEUE_STATUS_LAST) TakePoints(m);
      if (wp == QUEUE_STATUS_DATA || wp == QUEUE_STATUS_LAST || wp == QUEUE_STATUS_END) Close(w, m);
      return 0;
    case RUNNER_WM_BUTTON:
      if (wp == RUNNER_ABORT) Close(w, m);
      return 0;
    case RUNNER_WM_ABORT_EXPERIMENT:
    case WM_CLOSE:
    case RUNNER_WM_CURVE_DELETED: Close(w, m); return 0;
    case WM_DESTROY: Destroyed(w, m); return 0;
  }
  return plat::DefWindowProc(w, message, wp, lp);
}

// Registered once per process; a second registration finds the class there.
void RegisterMeasureClass() {
  static std::once_flag once;
  std::call_once(once, [] { plat::RegisterClass({kMeasureClass, MeasureProc, int(sizeof(LONG_PTR)), 0, 0}); });
}

// Script thread, before the start: what was made goes, the window with it.
// Detached first, so that its destruction thaws nobody.
void Abandon(HWND w, Measurement* m) {
  plat::SetWindowLongPtr(w, 0, 0);
  plat::SendMessage(w, WM_CLOSE, 0, 0);
  AutoEnd(m->handler, m->acquisition);
  QueueDelete(m->queue);
  std::free(m);
}

enum class Reading { kV, kI, kA };

void Measure(Evalue* result, Evalue* self, Reading reading) {
  PstatBinding p = OwnedPstat(self);
  RunnerRec* r = TvxCurrentRunner();
  InterpRec* ip = TvxCurrentInterp();
  auto* m = static_cast<Measurement*>(std::calloc(1, sizeof(Measurement)));
  if (!m) RunError("Unable to allocate Measure data storage");
  m->interp = ip;
  m->runner = r;
  m->pstat = p;
  RegisterMeasureClass();
  RunnerCreateRecord made{kMeasureClass, kMeasureTitle, WS_CHILD, 0, 0, 0, 0, r ? r->window : 0, 0, nullptr, m};
  HWND w = r ? HWND(plat::SendMessage(r->window, RUNNER_WM_CREATE_WINDOW, 0, reinterpret_cast<LPARAM>(&made))) : 0;
  if (!w) {
    std::free(m);
    RunError("Unable to create Measure Window");
  }
  m->queue = QueueNew(sizeof(AutoPointRecord), kAutoQueueSlots, w, TVX_QUEUE_MESSAGE);
  if (!m->queue) {
    Abandon(w, m);
    RunError("Unable to create data queue.");
  }
  m->handler = AutoHandler(p);
  if (!m->handler) {
    Abandon(w, m);
    RunError("The potentiostat's driver library has no automatic acquisition handler.");
  }
  m->acquisition = AutoNew(m->handler, m->queue, p, kAutoOnePoint);
  if (!m->acquisition) {
    Abandon(w, m);
    RunError("Unable to create Data Acquisition Object.");
  }

  __atomic_store_n(&m->active, 1, __ATOMIC_RELEASE);
  InterpSetWaitWindow(ip, w);
  // A start that cannot be posted would leave nobody to thaw the script;
  // whichever side clears `active` first cleans up.
  if (!plat::PostMessage(w, kStartMessage, 0, 0) && __atomic_exchange_n(&m->active, 0, __ATOMIC_ACQ_REL)) {
    InterpSetWaitWindow(ip, 0);
    Abandon(w, m);
    RunError("Unable to create Measure Window");
  }
  InterpFreeze(ip, result);
  InterpSetWaitWindow(ip, 0);
  AutoPointRecord point = m->point;
  int has_point = m->has_point, failed = m->run_failed;
  DWORD error = m->run_error;
  std::free(m);
  if (failed) AutoRunRefused(p, error, kAutoOnePoint);
  // Closed before a point came (the runner's abort): there is no reading.
  if (!has_point) return NilSet(result);
  RealSet(result, reading == Reading::kV ? point.vf : reading == Reading::kI ? point.im : point.ach);
}

}  // namespace

extern "C" {

void ExpPstatMeasureV(Evalue* result, int, Evalue* argv) { Measure(result, argv, Reading::kV); }
void ExpPstatMeasureI(Evalue* result, int, Evalue* argv) { Measure(result, argv, Reading::kI); }
void ExpPstatMeasureA(Evalue* result, int, Evalue* argv) { Measure(result, argv, Reading::kA); }

}  // extern "C"

namespace {
const HostExport kMeasureNatives[] = {TVX_NATIVE(ExpPstatMeasureV), TVX_NATIVE(ExpPstatMeasureI),
                                      TVX_NATIVE(ExpPstatMeasureA)};
const HostExportRegistrar kRegisterMeasureNatives(kMeasureNatives);
}  // namespace
