// Many threads posting and sending at once, to each other and to one
// window thread. Meant to be run under ThreadSanitizer as well
// (-DTVX_SANITIZE=thread).
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/send_message.h"
#include "test_window.h"

namespace tvx::plat {
namespace {

using testing::CreateTestWindow;
using testing::LoopThread;

// Four private messages: kPosted is counted, kSent echoes its wParam, kFlush marks the end of the
// queue and kPeer passes between workers.
constexpr UINT kPosted = WM_USER + 1, kSent = WM_USER + 2, kFlush = WM_USER + 3, kPeer = WM_USER + 4;

TEST(Stress, ManyThreadsPostAndSend) {
  constexpr int kWorkers = 8, kRounds = 300;
  std::atomic<int> posted{0}, sent{0}, peer_served{0};
  UniqueHandle flushed(CreateEvent(true, false));
  HANDLE fl = flushed.get();
  LoopThread center([&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == kPosted) ++posted;
    // The comma operator counts the send first and then returns wParam, so the worker can compare
    // the reply with what it sent.
    if (m == kSent) return static_cast<LRESULT>(++sent, wp);
    if (m == kFlush) SetEvent(fl);
    return std::nullopt;
  });
  HWND target = center.window();

  UniqueHandle all_sent(CreateEvent(true, false));
  UniqueHandle windows_made(CreateEvent(true, false));
  std::atomic<int> made{0}, finished{0};
  // One slot per worker, written by its own worker and read by the others only after windows_made
  // is set.
  std::vector<std::atomic<HWND>> windows(kWorkers);
  auto worker = [&](int me) -> DWORD {
    UniqueWindow w(CreateTestWindow([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == kPeer) ++peer_served;
      return std::nullopt;
    }));
    windows[me] = w.get();
    if (++made == kWorkers) SetEvent(windows_made.get());
    // No worker sends to a peer before every window is published; serving here also answers peers
    // that start sending before this worker leaves the wait.
    WaitAndServe(windows_made.get(), INFINITE);
    DWORD failures = 0;
    for (int i = 0; i < kRounds; ++i) {
      if (!PostMessage(target, kPosted, 0, 0)) ++failures;
      // Sends happen for i = 0, 5, ..., 295, which is 60 per worker, the (300 + 4) / 5 checked at
      // the end.
      if (i % 5 == 0 && SendMessage(target, kSent, static_cast<WPARAM>(i), 0) != i) ++failures;
      // Sent for i = 0, 7, ..., 294, 43 per worker as (300 + 6) / 7; for i = 7 the target (me + 8)
      // % 8 is the worker's own window, a same-thread send.
      if (i % 7 == 0) SendMessage(windows[(me + 1 + i) % kWorkers], kPeer, 0, 0);
    }
    if (++finished == kWorkers) SetEvent(all_sent.get());
    WaitAndServe(all_sent.get(), INFINITE);  // peers may still send to us
    return failures;
  };
  std::vector<UniqueHandle> threads;
  for (int i = 0; i < kWorkers; ++i) threads.emplace_back(CreateThread([&worker, i] { return worker(i); }, 0, nullptr));
  for (auto& t : threads) {
    ASSERT_EQ(WaitForSingleObject(t.get(), INFINITE), WAIT_OBJECT_0);
    // Starts at 1 so a failed GetExitCodeThread still fails the check.
    DWORD failures = 1;
    GetExitCodeThread(t.get(), &failures);
    EXPECT_EQ(failures, 0u);
  }
  // Posted messages keep their order, so the flush comes after all of them.
  PostMessage(target, kFlush, 0, 0);
  ASSERT_EQ(WaitForSingleObject(fl, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(posted.load(), kWorkers * kRounds);
  EXPECT_EQ(sent.load(), kWorkers * ((kRounds + 4) / 5));
  EXPECT_EQ(peer_served.load(), kWorkers * ((kRounds + 6) / 7));
}

}  // namespace
}  // namespace tvx::plat
