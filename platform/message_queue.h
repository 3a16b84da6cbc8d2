// Each thread has one message queue, made on its first use of the layer.
// A window's messages go to the queue of the thread that owns the window;
// only that thread fetches and dispatches them.
#pragma once
#include "tarvix/wintypes.h"

namespace tvx::plat {

// Never blocks. Fails (FALSE) for a dead window, a thread that has ended, or
// a queue already holding kPostedLimit messages (ERROR_NOT_ENOUGH_QUOTA).
// A null window posts a thread message to the calling thread.
BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostThreadMessage(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);

// Filter: window 0 takes every message of the thread, (HWND)-1 only thread
// messages, any other window only its own; first == last == 0 takes every
// message number. Messages sent from other threads are served first, then
// posted messages in order, then a quit request, then due timers.
// GetMessage waits; it returns 0 for WM_QUIT and -1 for a dead filter window.
BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// Calls the window's procedure (or the timer procedure of a WM_TIMER).
LRESULT DispatchMessage(const MSG* msg);
// The thread's next GetMessage returns WM_QUIT once no posted message is left.
void PostQuitMessage(int exit_code);

}  // namespace tvx::plat
