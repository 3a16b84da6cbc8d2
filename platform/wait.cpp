/*
 * Runs every wait through WaitCore, which loops in rounds on the calling thread's Waiter. Each
 * round may serve sent messages, tries to satisfy the objects under KernelLock, checks for an
 * alert and for queued input, and then registers its WaitBlock with each object before blocking on
 * the current clock until kicked or until the wake time. Wait checks the arguments and turns the
 * handles into the block, and the Wait* entry points differ only in the flags they pass. An
 * object's waiter list and the block's satisfied index are changed only under KernelLock.
 */
#include "platform/wait.h"

#include <algorithm>

#include "platform/last_error.h"
#include "platform/message_queue_internal.h"
#include "platform/thread_state.h"

namespace tvx::plat {

namespace {
// Bit flags, combined with | and tested with &.
constexpr unsigned kServeSent = 1, kWakeOnMessages = 2, kAlertable = 4;

// Consumes the alert, so one AlertThread ends exactly one alertable wait. An alert that arrives
// while nobody waits stays set until the next alertable wait.
bool TakeAlert(ThreadState& me) { return me.alerted.exchange(false); }

// Must run under KernelLock, like every other change to the objects' waiter lists.
void Unregister(WaitBlock& block) {
  for (auto& o : block.objects) {
    auto& list = o->waiters;
    list.erase(std::remove(list.begin(), list.end(), &block), list.end());
  }
}

// One wait of the calling thread. Each round re-arms the waiter before
// looking, so whatever changes after the look kicks the waiter and no
// wake-up is lost.
DWORD WaitCore(WaitBlock& block, Duration deadline, unsigned flags) {
  ThreadState& me = Current();
  Clock& clock = CurrentClock();
  const DWORD count = static_cast<DWORD>(block.objects.size());
  // Lets whoever signals a registered object kick this thread.
  block.waiter = &me.waiter;
  for (;;) {
    me.waiter.Rearm();
    if (flags & kServeSent) ServeSentMessages(me);
    Duration wake_at = deadline;
    {
      std::lock_guard lock(KernelLock());
      // A block with no objects, as in a sleep, can never be satisfied here. Objects are checked
      // before the alert, so a signalled object wins and a pending alert is left for the next
      // wait.
      if (!block.objects.empty() && TrySatisfy(block)) return WAIT_OBJECT_0 + block.satisfied;
    }
    if ((flags & kAlertable) && TakeAlert(me)) return WAIT_IO_COMPLETION;
    if (flags & kWakeOnMessages) {
      if (HasInput(me, clock.Now())) return WAIT_OBJECT_0 + count;
      // A timer that falls due ends the block even though no one kicks the waiter.
      wake_at = std::min(wake_at, NextTimerDue(me));
    }
    // The deadline is checked only after every condition, so a zero timeout still polls once.
    if (clock.Now() >= deadline) return WAIT_TIMEOUT;
    {
      // Checking again under the same lock that registers the block means no signal can land
      // between the check and the registration unseen.
      std::lock_guard lock(KernelLock());
      if (!block.objects.empty() && TrySatisfy(block)) return WAIT_OBJECT_0 + block.satisfied;
      for (auto& o : block.objects) o->waiters.push_back(&block);
    }
    clock.Block(me.waiter, wake_at);
    std::lock_guard lock(KernelLock());
    // A non-negative index means an object granted the wait while the block was registered.
    // Otherwise the block leaves every list before the next round starts.
    if (block.satisfied >= 0) return WAIT_OBJECT_0 + block.satisfied;
    Unregister(block);
  }
}

DWORD Wait(DWORD count, const HANDLE* objects, BOOL wait_all, DWORD ms, unsigned flags) {
  // These inputs fail: more than MAXIMUM_WAIT_OBJECTS, a null array with a nonzero count, or a
  // wait with no objects, no message or alert wake-up and an INFINITE timeout, which nothing could
  // ever end.
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !objects) ||
      (count == 0 && !(flags & (kWakeOnMessages | kAlertable)) && ms == INFINITE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // The block starts with no waiter; WaitCore sets it to the calling thread's.
  WaitBlock block{nullptr, {}, wait_all != FALSE};
  for (DWORD i = 0; i < count; ++i) {
    auto o = LookupHandle(objects[i]);
    // One bad handle fails the whole wait before any waiting starts.
    if (!o) return WAIT_FAILED;
    block.objects.push_back(std::move(o));
  }
  return WaitCore(block, DeadlineAfterMs(ms), flags);
}
}  // namespace

DWORD WaitForSingleObject(HANDLE object, DWORD ms) { return Wait(1, &object, FALSE, ms, 0); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL wait_all, DWORD ms) {
  return Wait(count, objects, wait_all, ms, 0);
}

DWORD WaitAndServe(HANDLE object, DWORD ms) { return Wait(1, &object, FALSE, ms, kServeSent); }

DWORD WaitAndServe(DWORD count, const HANDLE* objects, BOOL wait_all, DWORD ms) {
  return Wait(count, objects, wait_all, ms, kServeSent);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL wait_all, DWORD ms) {
  return Wait(count, objects, wait_all, ms, kWakeOnMessages);
}

DWORD WaitForSingleObjectEx(HANDLE object, DWORD ms, BOOL alertable) {
  return Wait(1, &object, FALSE, ms, alertable ? kAlertable : 0);
}

// Returns true on WAIT_TIMEOUT, the only other result an alertable wait on no objects can give.
bool SleepUntil(Duration deadline) {
  WaitBlock block{nullptr, {}, false};
  return WaitCore(block, deadline, kAlertable) != WAIT_IO_COMPLETION;
}

DWORD SleepEx(DWORD ms, BOOL alertable) {
  WaitBlock block{nullptr, {}, false};
  DWORD r = WaitCore(block, DeadlineAfterMs(ms), alertable ? kAlertable : 0);
  // A timeout is reported as 0, as the header states.
  return r == WAIT_IO_COMPLETION ? WAIT_IO_COMPLETION : 0;
}

// Always alertable, so AlertThread can cut any Sleep short.
void Sleep(DWORD ms) { SleepEx(ms, TRUE); }

BOOL AlertThread(DWORD thread_id) {
  auto t = FindThread(thread_id);
  if (!t) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  // The flag is stored before the kick, so the woken thread finds it in TakeAlert.
  t->alerted.store(true);
  t->waiter.Kick();
  return TRUE;
}

}  // namespace tvx::plat
