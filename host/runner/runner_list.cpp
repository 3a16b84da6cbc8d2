/*
 * Keeps process-wide runner state in one static list guarded by its critical section: the live
 * count, thread ids, and handles not yet waited for. Each call holds the lock only briefly.
 * Waiting works on a copy of the handles, so the lock is never held while waiting, and Forget
 * takes a handle out of the list before closing it.
 */
#include "host/runner/runner_list.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/critical_section.h"
#include "platform/handle.h"
#include "platform/wait.h"

namespace tvx {

namespace {
struct RunnerList {
  plat::CriticalSection lock;
  int live = 0;
  std::vector<DWORD> ids;
  std::vector<HANDLE> threads;
};

RunnerList& List() {
  static RunnerList list;
  return list;
}

// A copy made under the lock, so callers can wait on the handles without holding it.
std::vector<HANDLE> Threads() {
  std::lock_guard lock(List().lock);
  return List().threads;
}

void Forget(HANDLE thread) {
  {
    std::lock_guard lock(List().lock);
    // Erased before CloseHandle, so later copies never contain the closed handle.
    std::erase(List().threads, thread);
  }
  plat::CloseHandle(thread);
}
}  // namespace

void RunnerCountLive() {
  std::lock_guard lock(List().lock);
  ++List().live;
}

void RunnerCountEnded() {
  std::lock_guard lock(List().lock);
  --List().live;
}

int RunnerLiveCount() {
  std::lock_guard lock(List().lock);
  return List().live;
}

bool RunnerListAdd(DWORD thread_id) {
  std::lock_guard lock(List().lock);
  // A failed allocation is reported as false; the guard still releases the lock.
  try {
    List().ids.push_back(thread_id);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool RunnerListRemove(DWORD thread_id) {
  std::lock_guard lock(List().lock);
  // Erases every copy of the id; true when at least one was there.
  return std::erase(List().ids, thread_id) != 0;
}

bool RunnerListHas(DWORD thread_id) {
  std::lock_guard lock(List().lock);
  return std::find(List().ids.begin(), List().ids.end(), thread_id) != List().ids.end();
}

void RunnerKeepThread(HANDLE thread) {
  std::lock_guard lock(List().lock);
  List().threads.push_back(thread);
}

void RunnerReapThreads() {
  // A zero timeout only polls; only threads that have already ended are forgotten.
  for (HANDLE t : Threads())
    if (plat::WaitForSingleObject(t, 0) == WAIT_OBJECT_0) Forget(t);
}

bool RunnerWaitAll(DWORD ms) {
  plat::Duration deadline = plat::DeadlineAfterMs(ms);
  for (;;) {
    std::vector<HANDLE> threads = Threads();
    // Both must hold: a runner counted live whose handle is not kept yet keeps the loop going.
    if (threads.empty() && RunnerLiveCount() == 0) return true;
    // A live runner whose thread is already kept will show up here; one that
    // is still being started is waited for on the next round.
    for (HANDLE t : threads) {
      plat::Duration now = plat::CurrentClock().Now();
      if (now >= deadline) return false;
      // The remaining time in milliseconds: a deadline 300 ms away gives 300.
      DWORD left = deadline == plat::kForever
                       ? INFINITE
                       : DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
      // A timeout or a failed wait returns false and leaves the handle kept.
      if (plat::WaitAndServe(t, left) != WAIT_OBJECT_0) return false;
      // The ended thread's handle is dropped and closed before the next one is waited for.
      Forget(t);
    }
    // Not on the platform clock, which a test may hold still.
    if (threads.empty()) std::this_thread::yield();
  }
}

}  // namespace tvx
