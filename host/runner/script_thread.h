// Script threads: one interpreter thread per script function started (the
// entry function "Main"). Started and ended by the runner thread; the
// interpreter records live in the runner's host state.
#pragma once
#include "tarvix/runner.h"
#include "tarvix/wintypes.h"

namespace tvx {

// Binds F1 to abort and starts Main on a new interpreter thread; on failure
// the runner ends.
void StartScript(RunnerRec* r);
// The script thread with this id has ended: the last one ends the runner.
void ScriptThreadEnded(RunnerRec* r, DWORD thread_id);

}  // namespace tvx
