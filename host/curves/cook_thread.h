// The cook thread of a curve: it owns the hidden cook window (class
// "VEX_COOK", a child of the curve window) whose procedure, the experiment
// class's, drains the queue into the table. It runs with the creating
// runner's records in its thread-local slots, so that its procedure may call
// the runner and raise run-time errors; an error is reported like any other
// and aborts the runner, and the thread goes on serving its window until it
// is closed.
#pragma once
#include "tarvix/curve.h"

namespace tvx::curves {

// Starts the thread and waits (serving sent messages) until its window
// exists or could not be made. False, with no thread left, when the thread
// could not start; a thread whose window failed has ended.
enum class CookStart { kRunning, kNoThread, kNoWindow };
CookStart StartCookThread(CurveHeader* c);

}  // namespace tvx::curves
