/*
 * Wait windows hold a script thread until something on the runner thread releases it. A native
 * calls OpenWaitWindow, which has the runner window create a child of one of three classes holding
 * a copy of a WaitState. WaitInWindow then freezes the interpreter, and the window's destruction
 * thaws it with a value that depends on the window's kind. F2 (rebound through kWaitBind) or
 * WM_CLOSE ends any kind. A one-second timer ends a timer window at its target time, and
 * RUNNER_WM_CHILD_ENDED ends an exec-wait window with the child's result.
 */
#include "host/runner/wait_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/runner/runner_thread.h"
#include "host/runner/runner_window.h"
#include "host/script/interpreter/host_exports.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "platform/status_bar.h"
#include "platform/timer.h"
#include "platform/wait.h"
#include "platform/wall_clock.h"
#include "platform/window.h"
#include "platform/window_class.h"
#include "tarvix/native.h"
#include "tarvix/runner_window.h"

namespace tvx {

namespace {
using namespace runner;
constexpr uintptr_t kTickTimer = 1;
constexpr UINT kTickMs = 1000;

enum class Kind { kDawdle, kTimer, kExecWait };

// Made by the script thread for the window; the window's own copy lives on
// the runner thread until the window dies.
struct WaitState {
  InterpRec* ip;
  RunnerRec* r;
  int64_t target = 0;
  int64_t remaining = 0;
  bool reached = false;
  Evalue value{};
  std::string saved_status;
  // Set to null once Created has written through it, so the window never writes the creator's flag
  // again.
  bool* timer_started = nullptr;  // the creator's, during creation only
};

// Only these cross from a child's heap to its parent's.
bool IsPrimitive(uint16_t type) {
  return type == EV_REAL || type == EV_INDEX || type == EV_BOOL || type == EV_BITS;
}

WaitState* State(HWND w) { return reinterpret_cast<WaitState*>(plat::GetWindowLongPtr(w, GWLP_USERDATA)); }

std::string StatusText(RunnerRec* r) {
  auto s = plat::StatusBarSnapshot(plat::GetDlgItem(r->window, kStatusBarId));
  return s && !s->parts.empty() ? s->parts[0].text : "";
}

void ShowRemaining(WaitState& s) {
  char text[64];
  std::snprintf(text, sizeof text, "Remaining:%ld seconds...", long(s.remaining));
  RunnerSetStatus(s.r->window, text);
}

void Tick(HWND w, WaitState& s) {
  s.remaining = s.target - WallClockSeconds();
  if (s.remaining <= 0) {
    s.reached = true;
    plat::DestroyWindow(w);
    return;
  }
  ShowRemaining(s);
}

Evalue ThawValue(Kind kind, const WaitState& s) {
  Evalue v{};
  if (kind == Kind::kTimer) {
    v.type = EV_INDEX;
    // A timer window that ends before its target reports at least 1, even when its remaining count
    // reads 0. One that reached its target reports its remaining count, which is zero or less. A
    // dawdle window thaws with a NIL value.
    v.p.i = int32_t(s.reached ? s.remaining : std::max<int64_t>(s.remaining, 1));
  } else if (kind == Kind::kExecWait) {
    v = s.value;
  }
  return v;
}

// A script that has ended takes no thaw: its record's value is its result.
void Thaw(Kind kind, WaitState& s) {
  // s.ip is cleared after a thaw and by DropWaitWindows, so each window thaws its interpreter at
  // most once.
  if (!s.ip || __atomic_load_n(&s.ip->run_state, __ATOMIC_ACQUIRE) == 2) return;
  Evalue v = ThawValue(kind, s);
  InterpThaw(s.ip, v.type, v.p.u);
  s.ip = nullptr;
}

void Created(HWND w, Kind kind, WaitState& s) {
  if (kind != Kind::kTimer) return;
  s.saved_status = StatusText(s.r);
  s.remaining = s.target - WallClockSeconds();
  // WM_CREATE arrives while the window is being made, so the creator's flag is set before
  // OpenWaitWindow's SendMessage returns.
  bool started = plat::SetTimer(w, kTickTimer, kTickMs, nullptr) != 0;
  if (s.timer_started) *s.timer_started = started;
  s.timer_started = nullptr;
  ShowRemaining(s);
}

void Destroyed(Kind kind, WaitState& s) {
  // The status text saved at creation is restored before the interpreter is thawed.
  if (kind == Kind::kTimer) RunnerSetStatus(s.r->window, s.saved_status.c_str());
  Thaw(kind, s);
}

LRESULT WaitProc(Kind kind, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    // Each window gets a heap copy of the creator's stack WaitState; the window owns it and
    // deletes it at WM_NCDESTROY.
    auto* made = static_cast<const WaitState*>(reinterpret_cast<const CREATESTRUCT*>(lp)->lpCreateParams);
    plat::SetWindowLongPtr(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new WaitState(*made)));
  }
  WaitState* s = State(w);
  // Messages that come before WM_NCCREATE have no state yet and go to the default procedure.
  if (!s) return plat::DefWindowProc(w, m, wp, lp);
  switch (m) {
    case WM_CREATE: Created(w, kind, *s); return 0;
    // F2 (button 1) is rebound to this window with the skip code, so pressing it ends the wait
    // through the kButton case below.
    case kWaitBind: BindButton(s->r, 1, w, RUNNER_SKIP); return 0;
    case kButton:
      if (wp == RUNNER_SKIP) plat::DestroyWindow(w);
      return 0;
    case WM_CLOSE: plat::DestroyWindow(w); return 0;
    case WM_TIMER:
      if (kind == Kind::kTimer && wp == kTickTimer) Tick(w, *s);
      return 0;
    case RUNNER_WM_CHILD_ENDED:
      if (kind != Kind::kExecWait) break;
      // Only primitive results are taken; any other type leaves the value NIL.
      if (IsPrimitive(uint16_t(wp))) {
        s->value.type = uint16_t(wp);
        s->value.p.u = uint32_t(lp);
      }
      plat::DestroyWindow(w);
      return 0;
    case WM_DESTROY: Destroyed(kind, *s); return 0;
    case WM_NCDESTROY:
      plat::SetWindowLongPtr(w, GWLP_USERDATA, 0);
      delete s;
      return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

LRESULT DawdleProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return WaitProc(Kind::kDawdle, w, m, wp, lp); }
LRESULT TimerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return WaitProc(Kind::kTimer, w, m, wp, lp); }
LRESULT ExecWaitProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return WaitProc(Kind::kExecWait, w, m, wp, lp); }

void ForgetWaitWindow(InterpRec* ip, RunnerRec* r) {
  // Once the wait is over, F2 is blanked again and the interpreter no longer names a wait window.
  RunnerButtonEnable(r->window, 1, 0, RUNNER_BLANK);
  InterpSetWaitWindow(ip, 0);
}
}  // namespace

void DropWaitWindows(HWND runner_window, InterpRec* ip) {
  for (HWND w : plat::GetChildren(runner_window)) {
    auto info = plat::GetWindowInfo(w);
    if (!info || (info->class_name != kDawdleClass && info->class_name != kTimerClass &&
                  info->class_name != kExecWaitClass))
      continue;
    // Clearing ip first means the destruction below thaws nothing.
    if (WaitState* s = State(w); s && s->ip == ip) {
      s->ip = nullptr;
      plat::DestroyWindow(w);
    }
  }
}

void RegisterWaitWindowClasses() {
  for (auto [name, proc] : {std::pair{kDawdleClass, &DawdleProc}, std::pair{kTimerClass, &TimerProc},
                            std::pair{kExecWaitClass, &ExecWaitProc}})
    plat::RegisterClass({name, proc, 0, 0, 0});  // already there on a second start
}

HWND OpenWaitWindow(const char* cls, int64_t target, bool* timer_started) {
  RunnerRec* r = TvxCurrentRunner();
  InterpRec* ip = TvxCurrentInterp();
  if (!r || !ip) return 0;
  WaitState made{};
  made.ip = ip;
  made.r = r;
  made.target = target;
  made.timer_started = timer_started;
  // The runner thread makes the window; &made is read only during creation, which ends before this
  // SendMessage returns.
  RunnerCreateRecord rec{cls, "", WS_CHILD, 0, 0, 0, 0, r->window, 0, nullptr, &made};
  auto w = HWND(plat::SendMessage(r->window, kCreateWindow, 0, reinterpret_cast<LPARAM>(&rec)));
  if (!w) return 0;
  InterpSetWaitWindow(ip, w);
  // Posted, so the F2 binding is made on the runner thread after creation has finished.
  plat::PostMessage(w, kWaitBind, 0, 0);
  return w;
}

void WaitInWindow(HWND window, Evalue* result) {
  RunnerRec* r = TvxCurrentRunner();
  InterpRec* ip = TvxCurrentInterp();
  // An abort that came while the window was being made did not see it.
  if (AbortPending(r)) plat::PostMessage(window, WM_CLOSE, 0, 0);
  InterpFreeze(ip, result);
  ForgetWaitWindow(ip, r);
}

void CancelWaitWindow(HWND window) {
  RunnerRec* r = TvxCurrentRunner();
  InterpRec* ip = TvxCurrentInterp();
  plat::SendMessage(window, WM_CLOSE, 0, 0);
  Evalue ignored{};
  InterpFreeze(ip, &ignored);  // takes the thaw of the close
  ForgetWaitWindow(ip, r);
}

}  // namespace tvx

// ---- the natives that wait ----
// For F2, for a calendar time, for milliseconds. Each ends at once when the
// runner is aborted. No frame here holds an object with a destructor across
// a run-time error.

using namespace tvx;

extern "C" {

void ExpDawdle(Evalue* result, int argc, Evalue* argv) {
  HWND w = OpenWaitWindow(kDawdleClass);
  if (!w) RunError("Unable to create dawdle Window");
  WaitInWindow(w, result);
}

void ExpSleep(Evalue* result, int argc, Evalue* argv) {
  if (argc < 1 || argv->type != EV_INDEX) ParameterError("Seconds", PARAM_INVALID_TYPE);
  int64_t target = argv->p.i;
  // A target already reached returns 0 at once, with no window.
  if (target <= WallClockSeconds()) {
    IndexSet(result, 0);
    return;
  }
  bool timer_started = false;
  HWND w = OpenWaitWindow(kTimerClass, target, &timer_started);
  if (!w) RunError("Unable to create timer Window");
  // A window whose timer failed would never tick, so it is closed and its thaw is taken before the
  // error is raised.
  if (!timer_started) {
    CancelWaitWindow(w);
    RunError("Unable to create timer.");
  }
  WaitInWindow(w, result);
}

void ExpSleepms(Evalue* result, int argc, Evalue* argv) {
  if (argc < 1 || argv->type != EV_INDEX) ParameterError("milliseconds", PARAM_INVALID_TYPE);
  // Alertable: the runner's abort cuts it short.
  RunnerRec* r = TvxCurrentRunner();
  // Only the low 16 bits are used, so at most 65535 ms are slept; for example, 70000 sleeps 4464
  // ms.
  if (!r || !AbortPending(r)) plat::Sleep(argv->p.u & 0xFFFFu);
  BoolSet(result, 1);
}

}  // extern "C"

namespace {
const HostExport kWaitNatives[] = {TVX_NATIVE(ExpDawdle), TVX_NATIVE(ExpSleep), TVX_NATIVE(ExpSleepms)};
const HostExportRegistrar kRegisterWaitNatives(kWaitNatives);
}  // namespace
