// The runner thread: compiles the script, runs the runner window's message
// loop while the script runs, and ends the runner.
#pragma once
#include "tarvix/runner.h"
#include "tarvix/wintypes.h"

namespace tvx {

// The body of a runner thread; frees the record before it returns.
DWORD RunnerThreadMain(RunnerRec* r);
// The runner's result goes to whoever started it: frees the heap if the
// script did not, and tells the parent window the final result. Once.
void FinishRunner(RunnerRec* r);

}  // namespace tvx
