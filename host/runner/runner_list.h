// Process-wide runner bookkeeping, under one critical section: the count of
// live runners, the ids of live runner threads, and the runner threads that
// nobody has waited for yet. Any thread.
#pragma once
#include "tarvix/wintypes.h"

namespace tvx {

// A runner counts as live from its start until its thread has freed its
// record: counted by the starter, so a runner is never missed between its
// start and its thread's first instruction.
void RunnerCountLive();
void RunnerCountEnded();
int RunnerLiveCount();

// The ids of live runner threads; false when the list cannot take it, or
// (for Remove) when the id is not in it.
bool RunnerListAdd(DWORD thread_id);
bool RunnerListRemove(DWORD thread_id);
bool RunnerListHas(DWORD thread_id);

// Takes a runner thread's handle; it is closed once the thread has ended.
void RunnerKeepThread(HANDLE thread);
// Closes the handles of runner threads that have ended, without waiting.
void RunnerReapThreads();
// Waits until no runner is live and every runner thread has ended, serving
// messages sent to the calling thread meanwhile. False after `ms` (of the
// platform clock; INFINITE for no limit).
bool RunnerWaitAll(DWORD ms);

}  // namespace tvx
