#include <gtest/gtest.h>

#include <atomic>
#include <barrier>

#include "platform/last_error.h"
#include "platform/send_message.h"
#include "test_window.h"

namespace tvx::plat {
namespace {

using testing::CreateTestWindow;
using testing::LoopThread;

constexpr UINT kAsk = WM_USER + 1;
constexpr UINT kAskBack = WM_USER + 2;

TEST(SendMessage, SameThreadIsADirectCall) {
  DWORD seen_thread = 0;
  BOOL in_send = TRUE;
  UniqueWindow w(CreateTestWindow([&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != kAsk) return std::nullopt;
    seen_thread = GetCurrentThreadId();
    in_send = InSendMessage();
    return static_cast<LRESULT>(wp * 2);
  }));
  EXPECT_EQ(SendMessage(w.get(), kAsk, 21, 0), 42);
  EXPECT_EQ(seen_thread, GetCurrentThreadId());
  EXPECT_FALSE(in_send);
}

TEST(SendMessage, AcrossThreadsRunsOnTheOwnerAndReturnsItsResult) {
  std::atomic<DWORD> seen_thread{0};
  std::atomic<BOOL> in_send{FALSE};
  LoopThread owner([&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != kAsk) return std::nullopt;
    seen_thread = GetCurrentThreadId();
    in_send = InSendMessage();
    return static_cast<LRESULT>(wp + 1);
  });
  EXPECT_EQ(SendMessage(owner.window(), kAsk, 41, 0), 42);
  EXPECT_EQ(seen_thread.load(), owner.id());
  EXPECT_TRUE(in_send.load());
}

// The owner answers by sending back to the sender's window while the sender
// is blocked: the sender must serve it meanwhile.
TEST(SendMessage, SenderIsServedWhileItWaits) {
  std::atomic<int> served{0};
  UniqueWindow mine(CreateTestWindow([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != kAskBack) return std::nullopt;
    ++served;
    return 7;
  }));
  HWND back = mine.get();
  LoopThread owner([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != kAsk) return std::nullopt;
    return SendMessage(back, kAskBack, 0, 0) + 1;
  });
  EXPECT_EQ(SendMessage(owner.window(), kAsk, 0, 0), 8);
  EXPECT_EQ(served.load(), 1);
}

// Two threads send to each other's window at the same moment.
TEST(SendMessage, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  constexpr int kRounds = 200;
  std::barrier sync(2);
  std::atomic<HWND> windows[2]{0, 0};
  std::atomic<int> answered[2]{0, 0};
  UniqueHandle ready[2] = {UniqueHandle(CreateEvent(true, false)), UniqueHandle(CreateEvent(true, false))};
  auto body = [&](int me) -> DWORD {
    UniqueWindow w(CreateTestWindow([](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
      if (m != kAsk) return std::nullopt;
      return static_cast<LRESULT>(wp);
    }));
    windows[me] = w.get();
    sync.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i)
      if (SendMessage(windows[1 - me], kAsk, static_cast<WPARAM>(i), 0) == i) ++answered[me];
    // Keep serving until the other side has finished too.
    SetEvent(ready[me].get());
    WaitAndServe(ready[1 - me].get(), INFINITE);
    return 0;
  };
  UniqueHandle a(CreateThread([&] { return body(0); }, 0, nullptr));
  UniqueHandle b(CreateThread([&] { return body(1); }, 0, nullptr));
  HANDLE both[] = {a.get(), b.get()};
  ASSERT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(answered[0].load(), kRounds);
  EXPECT_EQ(answered[1].load(), kRounds);
}

// After ReplyMessage the sender runs on although the handler has not
// returned; here the handler waits for the sender, which would deadlock
// without the early reply.
TEST(SendMessage, ReplyMessageReleasesTheSenderEarly) {
  UniqueHandle sender_went_on(CreateEvent(true, false));
  HANDLE went_on = sender_went_on.get();
  std::atomic<BOOL> second_reply{TRUE};
  LoopThread owner([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != kAsk) return std::nullopt;
    EXPECT_TRUE(ReplyMessage(5));
    EXPECT_EQ(WaitForSingleObject(went_on, INFINITE), WAIT_OBJECT_0);
    second_reply = ReplyMessage(6);  // too late to matter
    return 9;
  });
  EXPECT_EQ(SendMessage(owner.window(), kAsk, 0, 0), 5);
  SetEvent(went_on);
  EXPECT_EQ(SendMessage(owner.window(), WM_NULL, 0, 0), 0);  // the handler has finished
  EXPECT_TRUE(second_reply.load());
  EXPECT_FALSE(ReplyMessage(1));  // not handling a sent message here
}

// A thread that owns a window but never serves it; it ends on Release.
class DeafOwner {
 public:
  DeafOwner() {
    HANDLE g = go_.get(), mk = made_.get();
    thread_ = UniqueHandle(CreateThread(
        [this, g, mk]() -> DWORD {
          window_ = CreateTestWindow(nullptr);
          SetEvent(mk);
          WaitForSingleObject(g, INFINITE);
          return 0;
        },
        0, nullptr));
    WaitForSingleObject(mk, INFINITE);
  }
  ~DeafOwner() { Join(); }
  HWND window() const { return window_; }
  void Release() { SetEvent(go_.get()); }
  void Join() {
    Release();
    WaitForSingleObject(thread_.get(), INFINITE);
  }

 private:
  UniqueHandle go_{CreateEvent(true, false)};
  UniqueHandle made_{CreateEvent(true, false)};
  std::atomic<HWND> window_{0};
  UniqueHandle thread_;
};

TEST(SendMessage, ToAThreadThatEndsReturnsZero) {
  DeafOwner owner;
  HWND window = owner.window();
  std::atomic<LRESULT> result{-1};
  UniqueHandle sender(CreateThread(
      [&]() -> DWORD {
        result = SendMessage(window, kAsk, 0, 0);
        return 0;
      },
      0, nullptr));
  EXPECT_EQ(WaitForSingleObject(sender.get(), 50), WAIT_TIMEOUT);  // blocked: nobody serves
  owner.Release();
  EXPECT_EQ(WaitForSingleObject(sender.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(result.load(), 0);
  EXPECT_FALSE(IsWindow(window));
}

TEST(SendMessage, TimeoutGivesUpWhenNobodyServes) {
  DeafOwner owner;
  LRESULT r = 1;
  EXPECT_FALSE(SendMessageTimeout(owner.window(), kAsk, 0, 0, 20, &r));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
}

TEST(SendMessage, ToADeadWindowFails) {
  HWND w = CreateTestWindow(nullptr);
  DestroyWindow(w);
  SetLastError(0);
  EXPECT_EQ(SendMessage(w, kAsk, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// Joining a thread that sends to us: a plain wait leaves the send waiting,
// a serving wait lets both finish.
TEST(WaitAndServe, JoinServesSendsFromTheJoinedThread) {
  UniqueWindow mine(CreateTestWindow([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != kAsk) return std::nullopt;
    return 3;
  }));
  HWND target = mine.get();
  std::atomic<LRESULT> got{0};
  UniqueHandle child(CreateThread(
      [&, target]() -> DWORD {
        got = SendMessage(target, kAsk, 0, 0);
        return 0;
      },
      0, nullptr));
  EXPECT_EQ(WaitForSingleObject(child.get(), 30), WAIT_TIMEOUT);
  EXPECT_EQ(WaitAndServe(child.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(got.load(), 3);
}

}  // namespace
}  // namespace tvx::plat
