// Timers deliver WM_TIMER through the queue of the thread that set them, at
// the pace of the current clock. A timer of a window belongs to the window's
// thread and dies with the window.
#pragma once
#include "tarvix/wintypes.h"

namespace tvx::plat {

// Window timers are set from the window's own thread (else 0 with
// ERROR_ACCESS_DENIED); setting one again with the same id restarts it. With
// no window the timer is the calling thread's and gets a fresh id (returned).
// Periods below 10 ms count as 10 ms. With a procedure, DispatchMessage calls
// it instead of the window procedure.
uintptr_t SetTimer(HWND window, uintptr_t id, UINT ms, TIMERPROC proc);
BOOL KillTimer(HWND window, uintptr_t id);

}  // namespace tvx::plat
