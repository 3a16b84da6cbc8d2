// Threads with handles: a thread's handle is signalled when it has ended,
// so joining is a wait (use WaitAndServe from a thread that owns windows).
#pragma once
#include <functional>

#include "platform/handle.h"

namespace tvx::plat {

using ThreadBody = std::function<DWORD()>;

// Starts `body` on a new thread (held until ResumeThread with
// CREATE_SUSPENDED). The thread id is valid at once: messages can be posted
// to the thread before it runs. Null on failure.
HANDLE CreateThread(ThreadBody body, DWORD flags, DWORD* thread_id);
// Lets a thread created suspended run; returns the previous suspend count
// (1, then 0), or (DWORD)-1 for a bad handle.
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while running.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code);
DWORD GetThreadId(HANDLE thread);
DWORD GetCurrentThreadId();

}  // namespace tvx::plat
