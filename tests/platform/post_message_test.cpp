/*
 * Checks the thread message queue behind PostMessage and PostThreadMessage. The tests cover the
 * order of messages from several posting threads, messages dropped for destroyed windows and stale
 * handles, the queue limit, where WM_QUIT falls among posted messages, filtering by window and
 * message range, posting to a suspended thread, and MsgWaitForMultipleObjects waking for either an
 * event or a message. Most tests post first and then read back with Drain, which empties the
 * calling thread's queue without blocking.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/last_error.h"
#include "platform/send_message.h"
#include "platform/thread_state.h"
#include "test_window.h"

namespace tvx::plat {
namespace {

using testing::CreateTestWindow;

constexpr UINT kNote = WM_USER + 5;

// Drains the calling thread's queue without waiting.
std::vector<MSG> Drain(HWND filter = 0) {
  std::vector<MSG> out;
  MSG m;
  while (PeekMessage(&m, filter, 0, 0, PM_REMOVE)) out.push_back(m);
  return out;
}

TEST(PostMessage, ArrivesInOrderFromEachPoster) {
  constexpr int kPosters = 4, kEach = 500;
  UniqueWindow w(CreateTestWindow(nullptr));
  HWND target = w.get();
  std::vector<UniqueHandle> posters;
  for (int p = 0; p < kPosters; ++p)
    posters.emplace_back(CreateThread(
        [target, p]() -> DWORD {
          for (int i = 0; i < kEach; ++i)
            if (!PostMessage(target, kNote, static_cast<WPARAM>(p), i)) return 1;
          return 0;
        },
        0, nullptr));
  // All posters are joined before draining, so all 4 × 500 = 2000 messages are in the queue when
  // Drain runs.
  for (auto& t : posters) {
    ASSERT_EQ(WaitForSingleObject(t.get(), INFINITE), WAIT_OBJECT_0);
    DWORD code;
    GetExitCodeThread(t.get(), &code);
    EXPECT_EQ(code, 0u);
  }
  // next[p] is the lParam expected next from poster p. Messages from different posters may
  // interleave, but each poster's own messages must arrive as 0, 1, 2, and so on.
  std::vector<int> next(kPosters, 0);
  for (const MSG& m : Drain()) {
    ASSERT_EQ(m.hwnd, target);
    ASSERT_EQ(m.lParam, next[m.wParam]) << "poster " << m.wParam;
    ++next[m.wParam];
  }
  for (int p = 0; p < kPosters; ++p) EXPECT_EQ(next[p], kEach);
}

// A message for a window that is gone is dropped, never delivered to a
// later window in the same slot; posting to the old handle fails.
TEST(PostMessage, StaleHandleAfterDestroyDropsMessages) {
  HWND old = CreateTestWindow(nullptr);
  ASSERT_TRUE(PostMessage(old, kNote, 1, 0));
  ASSERT_TRUE(DestroyWindow(old));
  EXPECT_TRUE(Drain().empty());
  EXPECT_FALSE(IsWindow(old));
  // Posting to the destroyed handle fails and sets ERROR_INVALID_WINDOW_HANDLE.
  EXPECT_FALSE(PostMessage(old, kNote, 2, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

  // Reuse the slot: freed slots come back oldest first, so churn until the
  // old index returns with a new generation.
  HWND reuse = 0;
  // The handle's low 16 bits select the slot, and the higher bits differ between uses of a slot.
  // 70000 tries are more than the 65536 values the low 16 bits can take.
  for (int i = 0; i < 70000 && !reuse; ++i) {
    HWND w = CreateTestWindow(nullptr);
    if ((w & 0xFFFF) == (old & 0xFFFF))
      reuse = w;
    else
      DestroyWindow(w);
  }
  ASSERT_NE(reuse, 0u);
  EXPECT_NE(reuse, old);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_FALSE(PostMessage(old, kNote, 3, 0));
  // A send to the stale handle must not reach the window that now holds the slot; it returns 0.
  EXPECT_EQ(SendMessage(old, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_TRUE(Drain().empty());
  DestroyWindow(reuse);
}

TEST(PostMessage, MessagesQueuedForADestroyedWindowAreDropped) {
  HWND a = CreateTestWindow(nullptr);
  HWND b = CreateTestWindow(nullptr);
  // a gets 1 and 3 and b gets 2; destroying a removes both of a's messages and leaves only b's.
  PostMessage(a, kNote, 1, 0);
  PostMessage(b, kNote, 2, 0);
  PostMessage(a, kNote, 3, 0);
  DestroyWindow(a);
  std::vector<MSG> left = Drain();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].hwnd, b);
  DestroyWindow(b);
}

TEST(PostMessage, QueueLimitIsEnforcedAtTheLimit) {
  // The queue is filled to exactly kPostedLimit. The next post fails with ERROR_NOT_ENOUGH_QUOTA,
  // and posting works again once the queue is drained.
  for (size_t i = 0; i < kPostedLimit; ++i) ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), kNote, i, 0));
  EXPECT_FALSE(PostThreadMessage(GetCurrentThreadId(), kNote, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
  EXPECT_EQ(Drain().size(), kPostedLimit);
  EXPECT_TRUE(PostThreadMessage(GetCurrentThreadId(), kNote, 0, 0));
  Drain();
}

TEST(PostMessage, QuitComesAfterPostedMessages) {
  // The quit is posted between the two notes but is fetched after both, with GetMessage returning
  // 0, and it is fetched only once.
  PostThreadMessage(GetCurrentThreadId(), kNote, 1, 0);
  PostQuitMessage(7);
  PostThreadMessage(GetCurrentThreadId(), kNote, 2, 0);
  MSG m;
  ASSERT_GT(GetMessage(&m, 0, 0, 0), 0);
  EXPECT_EQ(m.wParam, 1u);
  ASSERT_GT(GetMessage(&m, 0, 0, 0), 0);
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_EQ(GetMessage(&m, 0, 0, 0), 0);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST(PostMessage, FiltersByWindowAndRange) {
  UniqueWindow a(CreateTestWindow(nullptr)), b(CreateTestWindow(nullptr));
  PostMessage(a.get(), kNote, 1, 0);
  PostMessage(b.get(), kNote + 1, 2, 0);
  PostThreadMessage(GetCurrentThreadId(), kNote, 3, 0);
  MSG m;
  // PM_NOREMOVE leaves b's message for the range-filtered peek below.
  ASSERT_TRUE(PeekMessage(&m, b.get(), 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 2u);
  // A filter of -1 selects only messages posted to the thread with no window, so it takes 3 even
  // though the window messages were posted earlier.
  ASSERT_TRUE(PeekMessage(&m, static_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_TRUE(PeekMessage(&m, 0, kNote + 1, kNote + 1, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 1u);
  HWND dead = CreateTestWindow(nullptr);
  DestroyWindow(dead);
  // With a destroyed window as the filter, GetMessage returns -1 instead of blocking.
  EXPECT_EQ(GetMessage(&m, dead, 0, 0), -1);
}

TEST(PostMessage, ToAThreadCreatedSuspendedArrivesOnceItRuns) {
  std::atomic<WPARAM> got{0};
  DWORD id = 0;
  UniqueHandle t(CreateThread(
      [&]() -> DWORD {
        MSG m;
        if (GetMessage(&m, 0, 0, 0) > 0) got = m.wParam;
        return 0;
      },
      CREATE_SUSPENDED, &id));
  ASSERT_NE(id, 0u);
  // Posting to a thread that is still suspended succeeds; the message waits in its queue.
  EXPECT_TRUE(PostThreadMessage(id, kNote, 99, 0));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t.get(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // The 20 ms wait timing out shows the thread has not run.
  EXPECT_EQ(WaitForSingleObject(t.get(), 20), WAIT_TIMEOUT);
  // ResumeThread returns the previous suspend count: 1 the first time, then 0 because the thread
  // is already running.
  EXPECT_EQ(ResumeThread(t.get()), 1u);
  EXPECT_EQ(ResumeThread(t.get()), 0u);
  ASSERT_EQ(WaitForSingleObject(t.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(got.load(), 99u);
  EXPECT_FALSE(PostThreadMessage(id, kNote, 1, 0));  // the thread has ended
}

TEST(MsgWait, WakesForAnObjectOrAMessage) {
  UniqueHandle ev(CreateEvent(false, false));
  HANDLE e = ev.get();
  DWORD me = GetCurrentThreadId();
  // With nothing signalled and nothing queued, a timeout of 0 returns WAIT_TIMEOUT at once.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 0), WAIT_TIMEOUT);
  UniqueHandle poster(CreateThread([me]() -> DWORD { return PostThreadMessage(me, kNote, 1, 0); }, 0, nullptr));
  // WAIT_OBJECT_0 + 1, one past the single handle, means the wake came from a queued message and
  // not from the event.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  // The message is removed so that it cannot wake the next wait.
  Drain();
  UniqueHandle setter(CreateThread([e]() -> DWORD { return SetEvent(e); }, 0, nullptr));
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, INFINITE), WAIT_OBJECT_0);
  HANDLE both[] = {poster.get(), setter.get()};
  // Both helper threads are joined before their handles are closed.
  WaitForMultipleObjects(2, both, TRUE, INFINITE);
}

}  // namespace
}  // namespace tvx::plat
