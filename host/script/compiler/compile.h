// Compiling a runner's script into its globals. One compilation runs at a
// time in the process, under the compiler semaphore.
#pragma once
#include <chrono>
#include <semaphore>

#include "tarvix/types.h"

extern "C" {
// Compiles the calling thread's runner script (TvxCurrentRunner()->script_path)
// into the runner's globals. Returns 1, or 0 once the failure has been
// reported. Called on the runner thread, with the runner heap created.
int ScriptCompile(TvxWindow runner_window);
}

namespace tvx {

// Answers whether a runner window still exists. Without one installed, every
// nonzero window counts as existing; a zero window is never checked.
using RunnerWindowCheck = bool (*)(TvxWindow window);
void SetRunnerWindowCheck(RunnerWindowCheck check);

// ScriptCompile with the semaphore wait given (ScriptCompile waits 10 s).
int ScriptCompileWaiting(TvxWindow runner_window, std::chrono::milliseconds wait);

// The process's compiler semaphore (initial count 1).
std::binary_semaphore& CompilerSemaphore();

}  // namespace tvx
