/*
 * Checks the synchronisation layer: events of both reset kinds, pulses, timed waits and sleeps,
 * alerts, semaphores, wait-for-all and wait-for-any, closed handles, thread exit codes and ids,
 * per-thread last error, TLS slots and a reentrant critical section. Tests that must know when a
 * thread is blocked derive from SyncTest, whose VirtualClock stands still, so every blocked thread
 * shows up as a sleeper and time moves only through Advance. Tally and the ten-second real-time
 * guards turn a wrong outcome into a failed assertion instead of a hung test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/clock.h"
#include "platform/critical_section.h"
#include "platform/event.h"
#include "platform/last_error.h"
#include "platform/semaphore.h"
#include "platform/thread.h"
#include "platform/tls.h"
#include "platform/wait.h"

namespace tvx::plat {
namespace {

// Counts finished waits; the test waits on it in real time.
struct Tally {
  std::mutex m;
  std::condition_variable cv;
  int n = 0;
  void Add() {
    std::lock_guard l(m);
    ++n;
    cv.notify_all();
  }
  // Returns false if count is not reached within ten real seconds, so the calling ASSERT fails
  // rather than waiting forever.
  bool WaitFor(int count) {
    std::unique_lock l(m);
    return cv.wait_for(l, std::chrono::seconds(10), [&] { return n >= count; });
  }
  int Get() {
    std::lock_guard l(m);
    return n;
  }
};

// A clock standing still makes "both threads are blocked" observable:
// every blocked thread is a sleeper of the clock.
class SyncTest : public ::testing::Test {
 protected:
  // Declared before scope_ so it is built first and outlives the ScopedClock that refers to it;
  // the rate 0.0 keeps virtual time still except through Advance.
  VirtualClock clock_{0.0};
  ScopedClock scope_{clock_};
};

TEST_F(SyncTest, AutoResetEventReleasesOneWaiterPerSet) {
  UniqueHandle ev(CreateEvent(false, false));
  HANDLE e = ev.get();
  Tally done;
  auto waiter = [&, e]() -> DWORD {
    DWORD r = WaitForSingleObject(e, INFINITE);
    done.Add();
    return r;
  };
  UniqueHandle a(CreateThread(waiter, 0, nullptr)), b(CreateThread(waiter, 0, nullptr));
  // Both waiters must be blocked before the set, so the set meets two waiters and the test can see
  // how many it frees.
  ASSERT_TRUE(clock_.WaitForSleepers(2, std::chrono::seconds(10)));
  SetEvent(e);
  ASSERT_TRUE(done.WaitFor(1));
  // The set went to one waiter and the event is reset again.
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  // One waiter is still blocked, and done confirms that only one has finished.
  ASSERT_TRUE(clock_.WaitForSleepers(1, std::chrono::seconds(10)));
  EXPECT_EQ(done.Get(), 1);
  SetEvent(e);
  ASSERT_TRUE(done.WaitFor(2));
  HANDLE both[] = {a.get(), b.get()};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
  // The second set was consumed by the second waiter as well.
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
}

TEST_F(SyncTest, ManualResetEventReleasesEveryWaiterAndStaysSet) {
  UniqueHandle ev(CreateEvent(true, false));
  HANDLE e = ev.get();
  Tally done;
  auto waiter = [&, e]() -> DWORD {
    WaitForSingleObject(e, INFINITE);
    done.Add();
    return 0;
  };
  UniqueHandle a(CreateThread(waiter, 0, nullptr)), b(CreateThread(waiter, 0, nullptr));
  ASSERT_TRUE(clock_.WaitForSleepers(2, std::chrono::seconds(10)));
  SetEvent(e);
  ASSERT_TRUE(done.WaitFor(2));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  ResetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
}

TEST_F(SyncTest, PulseEventReleasesWaitersOnlyAndLeavesTheEventReset) {
  UniqueHandle ev(CreateEvent(true, false));
  HANDLE e = ev.get();
  // With no waiter the pulse is lost: the event is not left set.
  PulseEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  Tally done;
  UniqueHandle a(CreateThread(
      [&, e]() -> DWORD {
        WaitForSingleObject(e, INFINITE);
        done.Add();
        return 0;
      },
      0, nullptr));
  // Now a thread is blocked, so this pulse has someone to release, and the event is still reset
  // afterwards.
  ASSERT_TRUE(clock_.WaitForSleepers(1, std::chrono::seconds(10)));
  PulseEvent(e);
  ASSERT_TRUE(done.WaitFor(1));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
}

TEST_F(SyncTest, TimedWaitEndsWhenTheClockPassesTheTimeout) {
  UniqueHandle ev(CreateEvent(false, false));
  HANDLE e = ev.get();
  std::atomic<DWORD> result{0};
  UniqueHandle t(CreateThread(
      [&, e]() -> DWORD {
        result = WaitForSingleObject(e, 5000);
        return 0;
      },
      0, nullptr));
  ASSERT_TRUE(clock_.WaitForSleepers(1, std::chrono::seconds(10)));
  // At 4999 of 5000 ms the waiter must still be asleep and its thread running; the last
  // millisecond ends the wait with WAIT_TIMEOUT.
  clock_.Advance(std::chrono::milliseconds(4999));
  ASSERT_TRUE(clock_.WaitForSleepers(1, std::chrono::seconds(10)));
  EXPECT_EQ(WaitForSingleObject(t.get(), 0), WAIT_TIMEOUT);
  clock_.Advance(std::chrono::milliseconds(1));
  ASSERT_EQ(WaitForSingleObject(t.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(result.load(), WAIT_TIMEOUT);
}

TEST_F(SyncTest, SleepFollowsTheClockAndAnAlertCutsItShort) {
  std::atomic<DWORD> slept{~0u};
  Tally done;
  DWORD id = 0;
  UniqueHandle t(CreateThread(
      [&]() -> DWORD {
        // Returns 0 once the full time has passed; the second SleepEx ends only on an alert, and
        // its WAIT_IO_COMPLETION becomes the exit code.
        slept = SleepEx(10000, TRUE);
        done.Add();
        return SleepEx(INFINITE, TRUE);
      },
      0, &id));
  ASSERT_TRUE(clock_.WaitForSleepers(1, std::chrono::seconds(10)));
  clock_.Advance(std::chrono::milliseconds(9999));
  EXPECT_EQ(WaitForSingleObject(t.get(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(done.Get(), 0);
  clock_.Advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(done.WaitFor(1));
  EXPECT_EQ(slept.load(), 0u);
  // An alert is kept until the thread's next alertable wait takes it.
  EXPECT_TRUE(AlertThread(id));
  ASSERT_EQ(WaitForSingleObject(t.get(), INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(t.get(), &code);
  EXPECT_EQ(code, WAIT_IO_COMPLETION);
}

// Threads idling on a clock are sleepers too; a sleep is told from them by
// when it ends.
TEST_F(SyncTest, SleepersAreToldApartByTheirDeadlines) {
  using namespace std::chrono_literals;
  UniqueHandle ev(CreateEvent(true, false));
  HANDLE e = ev.get();
  // The sleeper's deadline in virtual time, since the clock does not move before the sleep starts.
  const Duration wake = clock_.Now() + 3s;
  UniqueHandle sleeper(CreateThread([]() -> DWORD { return SleepEx(3000, FALSE); }, 0, nullptr));
  UniqueHandle idler(CreateThread([e]() -> DWORD { return WaitForSingleObject(e, INFINITE); }, 0, nullptr));
  ASSERT_TRUE(clock_.WaitForSleepers(2, 10s));
  // SleepersUntil counts sleepers due at or before the given time; the idler has no deadline and
  // is not counted even at kForever, which is how the two are told apart.
  EXPECT_EQ(clock_.SleepersUntil(wake), 1u);
  EXPECT_EQ(clock_.SleepersUntil(kForever), 1u);
  EXPECT_EQ(clock_.SleepersUntil(wake - 1ms), 0u);
  clock_.Advance(3s);
  ASSERT_EQ(WaitForSingleObject(sleeper.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(clock_.SleepersUntil(wake), 0u);
  SetEvent(e);
  ASSERT_EQ(WaitForSingleObject(idler.get(), INFINITE), WAIT_OBJECT_0);
}

TEST(Semaphore, CountsUpToItsMaximum) {
  UniqueHandle s(CreateSemaphore(1, 2));
  long previous = -1;
  // CreateSemaphore takes the initial count, then the maximum; a refused release leaves both the
  // count and *previous untouched.
  EXPECT_FALSE(ReleaseSemaphore(s.get(), 2, &previous));  // 1 + 2 > 2
  EXPECT_EQ(previous, -1);
  EXPECT_TRUE(ReleaseSemaphore(s.get(), 1, &previous));  // at the maximum
  EXPECT_EQ(previous, 1);
  EXPECT_FALSE(ReleaseSemaphore(s.get(), 1, nullptr));  // one past it
  EXPECT_EQ(WaitForSingleObject(s.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s.get(), 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s.get(), 0), WAIT_TIMEOUT);
  // An initial count above the maximum, or a maximum of 0, is refused.
  EXPECT_EQ(CreateSemaphore(3, 2), nullptr);
  EXPECT_EQ(CreateSemaphore(0, 0), nullptr);
}

TEST(Wait, AllNeedsEveryObjectAndTakesThemTogether) {
  UniqueHandle a(CreateEvent(false, true)), b(CreateEvent(false, false));
  HANDLE both[] = {a.get(), b.get()};
  // With b unset, wait-all times out and must not take a, though a alone is signalled.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(a.get(), 0), WAIT_OBJECT_0);  // a was not consumed
  SetEvent(a.get());
  SetEvent(b.get());
  // Both auto-reset events are taken together, so a wait-any right after finds neither set.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(b.get());
  // Wait-any returns WAIT_OBJECT_0 plus the index of the signalled handle, here b at index 1.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
}

TEST(Handle, ClosedHandleFailsHarmlessly) {
  HANDLE e = CreateEvent(true, true);
  EXPECT_TRUE(CloseHandle(e));
  // Even if newer reuses the slot, the stale value e must not reach it: calls on e fail and newer
  // stays set.
  HANDLE newer = CreateEvent(true, true);  // may take the same slot
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(SetEvent(e));
  EXPECT_FALSE(CloseHandle(e));
  EXPECT_EQ(WaitForSingleObject(newer, 0), WAIT_OBJECT_0);
  CloseHandle(newer);
}

TEST(Thread, ExitCodeAndIds) {
  DWORD id = 0;
  std::atomic<DWORD> inside{0};
  UniqueHandle t(CreateThread(
      [&]() -> DWORD {
        inside = GetCurrentThreadId();
        return 42;
      },
      0, &id));
  ASSERT_EQ(WaitForSingleObject(t.get(), INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t.get(), &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(inside.load(), id);
  // The id from CreateThread, GetThreadId and the thread's own GetCurrentThreadId must all agree.
  EXPECT_EQ(GetThreadId(t.get()), id);
  EXPECT_NE(id, GetCurrentThreadId());
}

TEST(Thread, LastErrorIsPerThread) {
  SetLastError(5);
  UniqueHandle t(CreateThread(
      []() -> DWORD {
        // A new thread starts with last error 0, not the creator's 5, and its 6 does not leak
        // back.
        DWORD before = GetLastError();
        SetLastError(6);
        return before;
      },
      0, nullptr));
  WaitForSingleObject(t.get(), INFINITE);
  DWORD code = 1;
  GetExitCodeThread(t.get(), &code);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(GetLastError(), 5u);
}

TEST(Tls, ValuesArePerThreadAndNewSlotsReadNull) {
  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int mine = 1, theirs = 2;
  ASSERT_TRUE(TlsSetValue(slot, &mine));
  std::atomic<void*> seen{&theirs};
  UniqueHandle t(CreateThread(
      [&]() -> DWORD {
        // Read before this thread stores anything, so a new thread sees null although the creator
        // stored &mine.
        seen = TlsGetValue(slot);
        TlsSetValue(slot, &theirs);
        return 0;
      },
      0, nullptr));
  WaitForSingleObject(t.get(), INFINITE);
  EXPECT_EQ(seen.load(), nullptr);
  EXPECT_EQ(TlsGetValue(slot), &mine);
  // A successful read leaves last error at 0; reading a freed slot returns null and sets
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(GetLastError(), 0u);
  ASSERT_TRUE(TlsFree(slot));
  EXPECT_EQ(TlsGetValue(slot), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DWORD again = TlsAlloc();
  EXPECT_EQ(TlsGetValue(again), nullptr);  // the old value does not show through
  TlsFree(again);
}

TEST(Tls, RunsOutAtTheLastSlot) {
  std::vector<DWORD> taken;
  // Tries at most kTlsSlots + 1 allocations; fewer may succeed when other slots are already taken,
  // hence EXPECT_LE.
  for (DWORD i = 0; i <= kTlsSlots; ++i) {
    DWORD s = TlsAlloc();
    if (s == TLS_OUT_OF_INDEXES) break;
    taken.push_back(s);
  }
  EXPECT_LE(taken.size(), kTlsSlots);
  EXPECT_EQ(TlsAlloc(), TLS_OUT_OF_INDEXES);
  for (DWORD s : taken) EXPECT_TRUE(TlsFree(s));
  // A second free of the same slot fails, and kTlsSlots lies past the last valid index.
  EXPECT_FALSE(TlsFree(taken.front()));
  EXPECT_FALSE(TlsSetValue(kTlsSlots, nullptr));
}

TEST(CriticalSection, IsReentrant) {
  CriticalSection cs;
  // The same thread locks twice; both guards are held until the test ends, so the other thread's
  // try_lock must fail.
  std::lock_guard outer(cs);
  std::lock_guard inner(cs);
  std::atomic<bool> other_got_it{true};
  UniqueHandle t(CreateThread(
      [&]() -> DWORD {
        other_got_it = cs.try_lock();
        return 0;
      },
      0, nullptr));
  WaitForSingleObject(t.get(), INFINITE);
  EXPECT_FALSE(other_got_it.load());
}

}  // namespace
}  // namespace tvx::plat
