// Waiting on objects, sleeping, and alerts. Every timeout is in
// milliseconds of the current clock (INFINITE for none).
//
// Results: WAIT_OBJECT_0 + i (object i ended the wait; with wait_all, 0),
// WAIT_TIMEOUT, WAIT_IO_COMPLETION (alerted), WAIT_FAILED (last error set).
#pragma once
#include "platform/clock.h"
#include "platform/handle.h"

namespace tvx::plat {

// Plain waits, as in Windows: messages sent to this thread wait meanwhile.
DWORD WaitForSingleObject(HANDLE object, DWORD ms);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL wait_all, DWORD ms);

// Waits that serve messages sent to this thread from other threads while
// they wait. Use these in any thread that owns windows or may be the target
// of SendMessage (a runner thread joining a script thread, a script thread
// waiting for the runner), or two threads can deadlock.
DWORD WaitAndServe(HANDLE object, DWORD ms);
DWORD WaitAndServe(DWORD count, const HANDLE* objects, BOOL wait_all, DWORD ms);

// Also ends the wait (WAIT_OBJECT_0 + count) when the thread has a message
// to fetch: posted, sent, a quit request, or a due timer.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL wait_all, DWORD ms);

// The same waits, alertable: AlertThread ends them with WAIT_IO_COMPLETION.
DWORD WaitForSingleObjectEx(HANDLE object, DWORD ms, BOOL alertable);

// Sleeps on the current clock. Every sleep can be cut short by
// AlertThread: Sleep then returns early and SleepEx returns
// WAIT_IO_COMPLETION (0 when the time ran out).
void Sleep(DWORD ms);
DWORD SleepEx(DWORD ms, BOOL alertable);
// Sleeps until the clock reaches `deadline` (a point of CurrentClock()).
// False when alerted.
bool SleepUntil(Duration deadline);

// Ends the thread's current alertable wait or sleep, or its next one.
BOOL AlertThread(DWORD thread_id);

}  // namespace tvx::plat
