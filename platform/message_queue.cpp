/*
 * Implements each thread's message queue on its ThreadState. Posting finds the owning thread,
 * appends under that thread's mutex and kicks its waiter. GetMessage and PeekMessage first serve
 * messages sent from other threads, then Fetch looks at posted messages, then the quit flag, then
 * due timers, all under the thread's mutex. GetMessage rearms the waiter before each check and
 * blocks until a kick or the next timer is due. DispatchMessage runs timer procedures directly and
 * window messages only on the window's own thread.
 */
#include "platform/message_queue.h"

#include <algorithm>

#include "platform/last_error.h"
#include "platform/message_queue_internal.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace tvx::plat {

namespace {
// As a filter, (HWND)-1 matches only messages that have no window.
const HWND kThreadOnly = static_cast<HWND>(-1);

bool InRange(UINT message, UINT first, UINT last) {
  // first == last == 0 matches every message number.
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool WindowMatches(HWND msg_window, HWND filter) {
  if (filter == 0) return true;
  if (filter == kThreadOnly) return msg_window == 0;
  return msg_window == filter;
}

BOOL PostTo(DWORD thread_id, const MSG& msg) {
  auto target = FindThread(thread_id);
  if (!target) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  {
    // The closed and limit checks and the append share one lock hold. The kick comes after
    // unlocking and wakes a GetMessage blocked on this queue.
    std::lock_guard lock(target->mutex);
    if (target->closed) {
      SetLastError(ERROR_INVALID_THREAD_ID);
      return FALSE;
    }
    if (target->posted.size() >= kPostedLimit) {
      SetLastError(ERROR_NOT_ENOUGH_QUOTA);
      return FALSE;
    }
    target->posted.push_back(msg);
  }
  target->waiter.Kick();
  return TRUE;
}

bool FetchPosted(ThreadState& me, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  // Scans in post order; messages that fail the filter stay in place for later calls with other
  // filters.
  for (auto it = me.posted.begin(); it != me.posted.end();) {
    if (!WindowMatches(it->hwnd, filter) || !InRange(it->message, first, last)) {
      ++it;
      continue;
    }
    // A message for a window that has died since it was posted is dropped.
    if (it->hwnd && !IsWindow(it->hwnd)) {
      // Dropped even by a peek that does not remove.
      it = me.posted.erase(it);
      continue;
    }
    *out = *it;
    if (remove) me.posted.erase(it);
    return true;
  }
  return false;
}

bool FetchTimer(ThreadState& me, MSG* out, HWND filter, UINT first, UINT last, bool remove,
                Duration now) {
  // Timers are offered only when WM_TIMER is inside the range.
  if (!InRange(WM_TIMER, first, last)) return false;
  for (Timer& t : me.timers) {
    // The first due timer in list order wins, not the earliest due. A peek without removal leaves
    // due as it was, so the same timer is found again.
    if (t.due > now || !WindowMatches(t.hwnd, filter)) continue;
    *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), TickCount()};
    // Periods that passed unseen make one tick, as in Windows.
    if (remove) t.due = now + t.period;
    return true;
  }
  return false;
}

bool Fetch(ThreadState& me, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  Duration now = CurrentClock().Now();
  std::lock_guard lock(me.mutex);
  if (FetchPosted(me, out, filter, first, last, remove)) return true;
  if (me.quit && InRange(WM_QUIT, first, last)) {
    *out = MSG{0, WM_QUIT, static_cast<WPARAM>(me.quit_code), 0, TickCount()};
    // A peek without PM_REMOVE leaves the quit request in place.
    if (remove) me.quit = false;
    return true;
  }
  return FetchTimer(me, out, filter, first, last, remove, now);
}

bool BadFilter(HWND filter) {
  if (filter == 0 || filter == kThreadOnly || IsWindow(filter)) return false;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return true;
}
}  // namespace

BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A null window posts a thread message to the calling thread.
  if (window == 0) return PostThreadMessage(Current().id, message, wparam, lparam);
  WNDPROC proc;
  DWORD thread_id;
  // Only the owning thread is needed; the procedure goes unused.
  if (!ProcAndThread(window, &proc, &thread_id)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostTo(thread_id, MSG{window, message, wparam, lparam, TickCount()});
}

BOOL PostThreadMessage(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  return PostTo(thread_id, MSG{0, message, wparam, lparam, TickCount()});
}

BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
  // -1 for a null msg or a dead filter window; BadFilter sets the last error for the latter.
  if (!msg || BadFilter(window)) return -1;
  ThreadState& me = Current();
  for (;;) {
    // The waiter is rearmed before sends are served and the queue is checked, so a post landing
    // after the check has already kicked the waiter that Block waits on.
    me.waiter.Rearm();
    ServeSentMessages(me);
    if (Fetch(me, msg, window, first, last, true)) return msg->message != WM_QUIT;
    // Wakes on a kick or when the next timer is due; with no timers NextTimerDue gives kForever.
    CurrentClock().Block(me.waiter, NextTimerDue(me));
  }
}

BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  if (!msg || BadFilter(window)) return FALSE;
  ThreadState& me = Current();
  ServeSentMessages(me);
  // PeekMessage serves sends and checks once, never waiting.
  return Fetch(me, msg, window, first, last, (remove & PM_REMOVE) != 0);
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A WM_TIMER with a procedure in lParam runs it on the calling thread, even for a null or
  // foreign window, passing the current tick rather than msg->time.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, TickCount());
    return 0;
  }
  if (msg->hwnd == 0) return 0;
  // Only the owning thread may run a window's procedure; any other gets 0 and ERROR_ACCESS_DENIED.
  if (GetWindowThreadId(msg->hwnd) != Current().id) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  return CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam, nullptr);
}

void PostQuitMessage(int exit_code) {
  ThreadState& me = Current();
  std::lock_guard lock(me.mutex);
  // A later call replaces the code; at most one WM_QUIT is pending.
  me.quit = true;
  me.quit_code = exit_code;
}

bool HasInput(ThreadState& me, Duration now) {
  std::lock_guard lock(me.mutex);
  // Counts any posted message, whatever filter a later GetMessage uses.
  if (!me.posted.empty() || !me.sent.empty() || me.quit) return true;
  return std::any_of(me.timers.begin(), me.timers.end(), [&](const Timer& t) { return t.due <= now; });
}

Duration NextTimerDue(ThreadState& me) {
  std::lock_guard lock(me.mutex);
  Duration next = kForever;
  for (const Timer& t : me.timers) next = std::min(next, t.due);
  return next;
}

void PurgeWindowMessages(DWORD thread_id, HWND window) {
  auto t = FindThread(thread_id);
  if (!t) return;
  std::lock_guard lock(t->mutex);
  // Both the window's posted messages and its timers go.
  std::erase_if(t->posted, [&](const MSG& m) { return m.hwnd == window; });
  std::erase_if(t->timers, [&](const Timer& x) { return x.hwnd == window; });
}

}  // namespace tvx::plat
