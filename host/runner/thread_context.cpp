// The thread-local slots that tell a runner's threads (and the libraries they
// call) which runner and which interpreter they serve.
#include "tarvix/runner.h"

namespace {
thread_local RunnerRec* t_runner = nullptr;
thread_local InterpRec* t_interp = nullptr;
}  // namespace

extern "C" {
RunnerRec* TvxCurrentRunner(void) { return t_runner; }
InterpRec* TvxCurrentInterp(void) { return t_interp; }
void TvxSetCurrentRunner(RunnerRec* runner) { t_runner = runner; }
void TvxSetCurrentInterp(InterpRec* interp) { t_interp = interp; }
}
