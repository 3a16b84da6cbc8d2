// The thread-local slots that tell a runner's threads (and the libraries they
// call) which runner and which interpreter they serve. The host reads its own
// copy; libraries may read the exported slot indexes.
#include "platform/tls.h"
#include "tarvix/runner_window.h"

namespace {
thread_local RunnerRec* t_runner = nullptr;
thread_local InterpRec* t_interp = nullptr;

void Publish(const DWORD* slot, void* value) {
  DWORD index = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
  if (index != TLS_OUT_OF_INDEXES) tvx::plat::TlsSetValue(index, value);
}
}  // namespace

extern "C" {
RunnerRec* TvxCurrentRunner(void) { return t_runner; }
InterpRec* TvxCurrentInterp(void) { return t_interp; }
void TvxSetCurrentRunner(RunnerRec* runner) {
  t_runner = runner;
  Publish(&TLS_RUNNERDATA, runner);
}
void TvxSetCurrentInterp(InterpRec* interp) {
  t_interp = interp;
  Publish(&TLS_INTERPDATA, interp);
}
}
