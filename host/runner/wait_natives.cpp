// Script natives that wait: for F2, for a calendar time, for milliseconds.
// Each ends at once when the runner is aborted.
//
// No frame here holds an object with a destructor across a run-time error.
#include "host/runner/runner_abort.h"
#include "host/runner/wait_window.h"
#include "platform/wall_clock.h"
#include "host/script/host_exports.h"
#include "platform/wait.h"
#include "tarvix/native.h"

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
  if (target <= WallClockSeconds()) {
    IndexSet(result, 0);
    return;
  }
  bool timer_started = false;
  HWND w = OpenWaitWindow(kTimerClass, target, &timer_started);
  if (!w) RunError("Unable to create timer Window");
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
  if (!r || !AbortPending(r)) plat::Sleep(argv->p.u & 0xFFFFu);
  BoolSet(result, 1);
}

}  // extern "C"

namespace {
const HostExport kWaitNatives[] = {TVX_NATIVE(ExpDawdle), TVX_NATIVE(ExpSleep), TVX_NATIVE(ExpSleepms)};
const HostExportRegistrar kRegisterWaitNatives(kWaitNatives);
}  // namespace
