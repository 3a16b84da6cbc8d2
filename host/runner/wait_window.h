// Wait windows: a script thread that must wait for the user, a time or a
// child runner asks the runner thread for a window of one of these classes
// and freezes; the window thaws it when it is destroyed. F2 (Skip) or the
// runner's abort closes a wait window early. The natives that wait for F2, a
// time or milliseconds (ExpDawdle, ExpSleep, ExpSleepms) live beside them.
//   VEX_RUNDAWDLE    thaws with NIL
//   VEX_RUNTIMER     counts down to a calendar time in the status bar; thaws
//                    with the seconds left at its last tick (0 or less when
//                    the time was reached, at least 1 when cut short)
//   VEX_RUNEXECWAIT  the parent of a child runner; thaws with the child's
//                    final result, or NIL when closed before it came
#pragma once
#include <cstdint>

#include "tarvix/runner.h"
#include "tarvix/wintypes.h"

namespace tvx {

inline constexpr const char* kDawdleClass = "VEX_RUNDAWDLE";
inline constexpr const char* kTimerClass = "VEX_RUNTIMER";
inline constexpr const char* kExecWaitClass = "VEX_RUNEXECWAIT";

void RegisterWaitWindowClasses();

// Script thread: the calling script's wait window of class `cls` (target is
// the timer's calendar time), recorded as its wait window, with F2 bound to
// it. None when it could not be made. For a timer window, timer_started
// tells whether its timer runs: known at creation, since the window may have
// counted down and gone before the script looks.
HWND OpenWaitWindow(const char* cls, int64_t target = 0, bool* timer_started = nullptr);
// Script thread: waits until the window thaws the script (at once when the
// runner is being aborted), then unbinds F2 and forgets the window.
void WaitInWindow(HWND window, Evalue* result);
// Script thread: closes a wait window that will not be waited in.
void CancelWaitWindow(HWND window);
// Runner thread, when a script thread has ended: destroys every wait window
// made for it, recorded or not (one whose making failed half-way), so none
// thaws a record that is gone.
void DropWaitWindows(HWND runner_window, InterpRec* ip);

}  // namespace tvx
