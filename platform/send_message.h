// SendMessage: a call of the window's procedure on the thread that owns the
// window. On the same thread it is a direct call. Across threads the message
// is queued to the owner and the sender blocks until it is answered; while
// blocked, the sender serves messages sent to *it*, so two threads sending
// to each other do not deadlock. If the owner thread ends, the send returns 0.
#pragma once
#include "tarvix/wintypes.h"

namespace tvx::plat {

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Gives up after `ms` on the current clock (FALSE, ERROR_TIMEOUT); the
// message may still be handled later, its result then goes nowhere.
BOOL SendMessageTimeout(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD ms,
                        LRESULT* result);

// While handling a message sent from another thread: answers the sender now,
// so it runs on while this thread goes on handling. FALSE when the message
// being handled did not come from another thread.
BOOL ReplyMessage(LRESULT result);
// Whether the message being handled was sent from another thread.
BOOL InSendMessage();

}  // namespace tvx::plat
