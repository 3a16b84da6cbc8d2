// A runner's threads and how a run ends. The runner thread compiles the
// script, runs the runner window's message loop while the script runs, and
// ends the runner; one script thread per script function started (the entry
// function "Main") runs the interpreter. The interpreter records live in the
// runner's host state and are touched on the runner thread only.
//
// No failure of one runner ends another or the program: a C++ exception that
// reaches a thread entry becomes that runner's failure, reported in a message
// box, and the runner ends as it would after a run-time error.
#pragma once
#include "tarvix/runner.h"
#include "tarvix/wintypes.h"

namespace tvx {

// The body of a runner thread; frees the record before it returns.
DWORD RunnerThreadMain(RunnerRec* r);

// Runner thread, from here on.

// Binds F1 to abort and starts Main on a new interpreter thread; on failure
// the runner ends.
void StartScript(RunnerRec* r);
// The script thread with this id has ended: the last one ends the runner.
void ScriptThreadEnded(RunnerRec* r, DWORD thread_id);

// Aborting (the user said Yes, or the system shuts down): sets the abort
// flag, stops the acquiring experiment, and wakes every script thread that
// waits: its modal dialog ends, its wait window closes (which thaws it) and
// a sleep is cut short. Each then sees the flag.
void AbortRunner(RunnerRec* r);

// Any thread: whether the runner is being aborted. Pairs with the abort's
// own store so that a wait window recorded meanwhile is never missed.
inline bool AbortPending(RunnerRec* r) { return __atomic_load_n(&r->abort_flag, __ATOMIC_SEQ_CST) != 0; }

// On the window's end message: the window is torn down, the parent told,
// and the runner thread's message loop ends.
void EndRunner(RunnerRec* r);

// The runner's result goes to whoever started it: frees the heap if the
// script did not, and tells the parent window the final result. Once.
void FinishRunner(RunnerRec* r);

}  // namespace tvx
