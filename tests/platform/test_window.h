// Test windows whose procedure is a lambda, and a thread that owns one and
// runs a message loop.
#pragma once
#include <functional>
#include <mutex>
#include <optional>

#include "platform/event.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "platform/wait.h"
#include "platform/window.h"
#include "platform/window_class.h"

namespace tvx::plat::testing {

// Returns a result, or nothing to fall through to DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline LRESULT TestWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
    SetWindowLongPtr(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* h = reinterpret_cast<Handler*>(GetWindowLongPtr(w, GWLP_USERDATA));
  std::optional<LRESULT> r;
  if (h && *h) r = (*h)(w, m, wp, lp);
  if (m == WM_NCDESTROY) delete h;
  return r ? *r : DefWindowProc(w, m, wp, lp);
}

inline const char* TestClass() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterClass({"TvxTestWindow", TestWindowProc, 16, 0, 0}); });
  return "TvxTestWindow";
}

// A window of the calling thread.
inline HWND CreateTestWindow(Handler h, HWND parent = 0, DWORD style = 0, int id = 0) {
  return CreateWindowEx(0, TestClass(), "test", style, 0, 0, 100, 100, parent, id, new Handler(std::move(h)));
}

// A thread that owns one test window and pumps messages until the window is
// closed (WM_CLOSE, then the thread quits).
class LoopThread {
 public:
  explicit LoopThread(Handler h) {
    UniqueHandle ready(CreateEvent(true, false));
    HANDLE r = ready.get();
    thread_.reset(CreateThread(
        [this, r, h = std::move(h)]() mutable -> DWORD {
          window_ = CreateTestWindow([h = std::move(h)](HWND w, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
            if (m == WM_DESTROY) PostQuitMessage(0);
            return h ? h(w, m, wp, lp) : std::nullopt;
          });
          SetEvent(r);
          MSG msg;
          while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
          return static_cast<DWORD>(msg.wParam);
        },
        0, &id_));
    WaitForSingleObject(r, INFINITE);
  }
  ~LoopThread() { Stop(); }

  void Stop() {
    if (!thread_) return;
    PostMessage(window_, WM_CLOSE, 0, 0);
    WaitAndServe(thread_.get(), INFINITE);
    thread_.reset();
  }
  HWND window() const { return window_; }
  DWORD id() const { return id_; }
  HANDLE handle() const { return thread_.get(); }

 private:
  UniqueHandle thread_;
  HWND window_ = 0;
  DWORD id_ = 0;
};

}  // namespace tvx::plat::testing
