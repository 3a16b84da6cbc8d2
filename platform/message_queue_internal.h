// Queue internals shared by waits, sends, timers and windows.
#pragma once
#include "platform/clock.h"
#include "platform/thread_state.h"

namespace tvx::plat {

struct SentMessage;

// Whether GetMessage would return at once.
bool HasInput(ThreadState& thread, Duration now);
// When the thread's next timer is due, or kForever.
Duration NextTimerDue(ThreadState& thread);
// Runs every message sent to the thread from other threads, in order.
void ServeSentMessages(ThreadState& thread);
// Runs a message on the calling thread, which owns the window; `from` is the
// cross-thread send it answers, or null.
LRESULT CallWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam, SentMessage* from);
// Drops what is queued for a window that is being destroyed: posted
// messages and timers.
void PurgeWindowMessages(DWORD thread_id, HWND window);

}  // namespace tvx::plat
