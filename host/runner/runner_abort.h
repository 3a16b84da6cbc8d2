// Aborting a runner (the user said Yes, or the system shuts down): runner
// thread only.
#pragma once
#include "tarvix/runner.h"

namespace tvx {

// Sets the abort flag, stops the acquiring experiment, and wakes every
// script thread that waits: its modal dialog ends, its wait window closes
// (which thaws it) and a sleep is cut short. Each then sees the flag.
void AbortRunner(RunnerRec* r);

// Any thread: whether the runner is being aborted. Pairs with the abort's
// own store so that a wait window recorded meanwhile is never missed.
inline bool AbortPending(RunnerRec* r) { return __atomic_load_n(&r->abort_flag, __ATOMIC_SEQ_CST) != 0; }

}  // namespace tvx
