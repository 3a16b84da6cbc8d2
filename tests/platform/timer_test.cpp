/*
 * Checks timers against a VirtualClock: when a window timer fires, how missed periods merge, short
 * periods, restarting, timers dying with their window, thread timers with a procedure, and which
 * thread may set a timer. Most tests read WM_TIMER straight from the test thread's queue with
 * TicksNow. The loop-thread tests use TimerWindow, whose window starts its own timer on
 * kStartTimer and records the TickCount of each tick in a TickLog.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/last_error.h"
#include "platform/send_message.h"
#include "platform/timer.h"
#include "test_window.h"

namespace tvx::plat {
namespace {

using testing::CreateTestWindow;
using testing::LoopThread;
using std::chrono::milliseconds;

constexpr UINT kStartTimer = WM_USER + 9;

class TimerTest : public ::testing::Test {
 protected:
  // Timers fetched from the calling thread's queue without waiting.
  int TicksNow(uintptr_t* id = nullptr) {
    int n = 0;
    MSG m;
    // Removes only WM_TIMER messages and stops when none is left, so it never blocks; *id ends up
    // holding the last tick's timer id.
    while (PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      ++n;
      if (id) *id = m.wParam;
    }
    return n;
  }

  VirtualClock clock_{0.0};
  ScopedClock scope_{clock_};
};

TEST_F(TimerTest, FiresWhenTheClockReachesThePeriodAndCoalescesMissedTicks) {
  UniqueWindow w(CreateTestWindow(nullptr));
  ASSERT_EQ(SetTimer(w.get(), 7, 1000, nullptr), 7u);
  EXPECT_EQ(TicksNow(), 0);
  clock_.Advance(milliseconds(999));
  EXPECT_EQ(TicksNow(), 0);
  clock_.Advance(milliseconds(1));
  uintptr_t id = 0;
  EXPECT_EQ(TicksNow(&id), 1);
  EXPECT_EQ(id, 7u);
  // Five periods pass unseen; they arrive as one tick, not five.
  clock_.Advance(milliseconds(5000));
  EXPECT_EQ(TicksNow(), 1);  // five periods unseen make one tick
  clock_.Advance(milliseconds(1000));
  EXPECT_EQ(TicksNow(), 1);
  EXPECT_TRUE(KillTimer(w.get(), 7));
  clock_.Advance(milliseconds(2000));
  EXPECT_EQ(TicksNow(), 0);
  EXPECT_FALSE(KillTimer(w.get(), 7));
}

TEST_F(TimerTest, ShortPeriodsCountAsTenMilliseconds) {
  UniqueWindow w(CreateTestWindow(nullptr));
  // A period of 0 counts as 10 ms: nothing at 9 ms, one tick at 10.
  SetTimer(w.get(), 1, 0, nullptr);
  clock_.Advance(milliseconds(9));
  EXPECT_EQ(TicksNow(), 0);
  clock_.Advance(milliseconds(1));
  EXPECT_EQ(TicksNow(), 1);
}

TEST_F(TimerTest, SettingAgainRestartsTheTimer) {
  UniqueWindow w(CreateTestWindow(nullptr));
  SetTimer(w.get(), 1, 1000, nullptr);
  clock_.Advance(milliseconds(800));
  // Setting the same id restarts it from now, so it is due at 1800 ms, not 1000.
  SetTimer(w.get(), 1, 1000, nullptr);
  clock_.Advance(milliseconds(800));
  EXPECT_EQ(TicksNow(), 0);
  clock_.Advance(milliseconds(200));
  EXPECT_EQ(TicksNow(), 1);
}

TEST_F(TimerTest, TimersDieWithTheirWindow) {
  HWND w = CreateTestWindow(nullptr);
  SetTimer(w, 1, 100, nullptr);
  DestroyWindow(w);
  clock_.Advance(milliseconds(500));
  EXPECT_EQ(TicksNow(), 0);
  EXPECT_FALSE(KillTimer(w, 1));
  // A destroyed window's timers are gone and it cannot take a new one, so SetTimer returns 0.
  EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 0u);
}

// Global so the plain function CountTick can reach it; reset at the start of its test.
int g_proc_ticks = 0;
void CountTick(HWND, UINT, uintptr_t, DWORD) { ++g_proc_ticks; }

TEST_F(TimerTest, ThreadTimerWithProcedureIsCalledByDispatch) {
  g_proc_ticks = 0;
  // With no window, SetTimer returns the id to use later, required to be nonzero.
  uintptr_t id = SetTimer(0, 0, 50, CountTick);
  ASSERT_NE(id, 0u);
  clock_.Advance(milliseconds(50));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(m.hwnd, 0u);
  // Dispatching a WM_TIMER that carries a procedure calls CountTick.
  DispatchMessage(&m);
  EXPECT_EQ(g_proc_ticks, 1);
  EXPECT_TRUE(KillTimer(0, id));
}

// A thread asleep in GetMessage wakes for each step of the clock.
struct TickLog {
  std::mutex m;
  std::condition_variable cv;
  std::vector<DWORD> at;
  void Add(DWORD t) {
    std::lock_guard l(m);
    at.push_back(t);
    cv.notify_all();
  }
  bool WaitFor(size_t n) {
    std::unique_lock l(m);
    return cv.wait_for(l, std::chrono::seconds(10), [&] { return at.size() >= n; });
  }
};

testing::Handler TimerWindow(TickLog& log) {
  return [&log](HWND w, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    // SetTimer runs on the loop thread, the window's owner, with wParam as the period; the id is
    // the reply, so 0 means failure.
    if (m == kStartTimer) return static_cast<LRESULT>(SetTimer(w, 1, static_cast<UINT>(wp), nullptr));
    if (m == WM_TIMER) log.Add(TickCount());
    return std::nullopt;
  };
}

TEST_F(TimerTest, SteppedClockWakesABlockedMessageLoop) {
  TickLog log;
  LoopThread owner(TimerWindow(log));
  ASSERT_NE(SendMessage(owner.window(), kStartTimer, 1000, 0), 0);
  for (size_t i = 1; i <= 5; ++i) {
    // Each step waits until the loop thread is blocked in GetMessage, so every tick comes from one
    // step and is logged at exactly 1000 * i.
    ASSERT_TRUE(clock_.WaitForSleepers(1, std::chrono::seconds(10)));
    clock_.Advance(milliseconds(1000));
    ASSERT_TRUE(log.WaitFor(i));
  }
  owner.Stop();
  // log.at is read only after Stop has joined the loop thread.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(log.at[i], 1000 * (i + 1));
}

TEST(Timer, AcceleratedClockRunsTimersFasterThanRealTime) {
  // Virtual time runs ahead of real time here, so five one-second periods pass within WaitFor's
  // ten-second guard.
  VirtualClock fast(1000.0);
  ScopedClock scope(fast);
  TickLog log;
  LoopThread owner(TimerWindow(log));
  DWORD start = TickCount();
  ASSERT_NE(SendMessage(owner.window(), kStartTimer, 1000, 0), 0);
  ASSERT_TRUE(log.WaitFor(5));  // five virtual seconds within the real-time guard
  owner.Stop();
  // Each tick is due a period after the previous one was taken from the queue; the
  // handler logs a little later than that, so only the running total is a bound.
  for (size_t i = 0; i < 5; ++i) EXPECT_GE(log.at[i] - start, 1000u * (i + 1)) << "tick " << i;
}

TEST(Timer, OnlyTheOwnerThreadSetsAWindowTimer) {
  LoopThread owner(nullptr);
  // Called from the test thread, not the window's owner, so it fails with ERROR_ACCESS_DENIED.
  EXPECT_EQ(SetTimer(owner.window(), 1, 100, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
}  // namespace tvx::plat
