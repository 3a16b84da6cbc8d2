// The bytecode interpreter. One interpreter record per script thread; the
// thread that runs it owns it (the runner creates and frees it).
#pragma once
#include "tarvix/runner.h"

extern "C" {
// Runs the calling thread's interpreter record to the end: 2 when the entry
// function returned or a run-time error ended the run, 0 when aborted.
int InterpRun(void);
// Keeps a primitive result, releases the stack and marks the run finished.
Evalue InterpFinish(InterpRec* interp);
}

namespace tvx {

// A record for the entry function of a runner, with copies of its arguments
// (STRING arguments are given as text in arg_texts). None when out of memory.
InterpRec* InterpNew(RunnerRec* runner, const char* entry_name);
void InterpDelete(InterpRec* interp);

}  // namespace tvx
