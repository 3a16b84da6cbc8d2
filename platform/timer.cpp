/*
 * Keeps each thread's timers in its ThreadState under that state's mutex. SetTimer checks the
 * window, clamps the period, and then either replaces the timer with the same window and id or
 * appends a new one. Either way the first due time is one period from now on the current clock.
 * KillTimer removes the matching entry.
 */
#include "platform/timer.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/last_error.h"
#include "platform/thread_state.h"
#include "platform/window.h"

namespace tvx::plat {

namespace {
constexpr UINT kMinimumMs = 10;
constexpr UINT kMaximumMs = 0x7FFFFFFF;
std::atomic<uintptr_t> g_next_thread_timer{1};

// A null window means a thread timer. Otherwise the handle must be live, since GetWindowThreadId
// gives 0 for a dead one, and it must belong to the calling thread.
bool OwnWindow(HWND window) {
  if (window == 0) return true;
  DWORD owner = GetWindowThreadId(window);
  if (owner == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (owner != Current().id) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}
}  // namespace

uintptr_t SetTimer(HWND window, uintptr_t id, UINT ms, TIMERPROC proc) {
  if (!OwnWindow(window)) return 0;
  ThreadState& me = Current();
  // Example: ms = 3 gives a 10 ms period, while ms = 500 stays 500 ms.
  Duration period = std::chrono::milliseconds(std::clamp(ms, kMinimumMs, kMaximumMs));
  Duration due = CurrentClock().Now() + period;
  std::lock_guard lock(me.mutex);
  auto it = std::find_if(me.timers.begin(), me.timers.end(),
                         [&](const Timer& t) { return t.hwnd == window && t.id == id; });
  if (it != me.timers.end()) {
    *it = Timer{window, id, period, due, proc};
    return id ? id : 1;
  }
  // Only new thread timers draw from the counter, which starts at 1. Setting one again with its
  // returned id takes the replace branch above instead.
  if (window == 0) id = g_next_thread_timer.fetch_add(1);
  me.timers.push_back(Timer{window, id, period, due, proc});
  // The result is never 0, because 0 tells the caller that the call failed.
  return id ? id : 1;
}

BOOL KillTimer(HWND window, uintptr_t id) {
  if (!OwnWindow(window)) return FALSE;
  ThreadState& me = Current();
  std::lock_guard lock(me.mutex);
  size_t n = std::erase_if(me.timers, [&](const Timer& t) { return t.hwnd == window && t.id == id; });
  if (n == 0) SetLastError(ERROR_INVALID_PARAMETER);
  return n != 0;
}

}  // namespace tvx::plat
