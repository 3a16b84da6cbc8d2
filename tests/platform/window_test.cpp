/*
 * Checks window behaviour: destroy order across children and owned pop-ups, which thread may
 * destroy, children on other threads, failed creation, class registration, subclassing, bounds of
 * the extra bytes, properties, text, enabling, visibility, the change listener, reparenting and
 * clean-up when a thread ends. Windows come from CreateTestWindow, whose handler sees each message
 * before DefWindowProc; logging handlers record the order of WM_DESTROY and WM_NCDESTROY.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/last_error.h"
#include "platform/send_message.h"
#include "platform/window_listener.h"
#include "test_window.h"

namespace tvx::plat {
namespace {

using testing::CreateTestWindow;
using testing::LoopThread;

TEST(Window, DestroyOrderChildrenAndHandles) {
  std::vector<std::string> log;
  auto logger = [&log](const char* name) {
    return [&log, name](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_DESTROY) log.push_back(std::string(name) + ".destroy");
      if (m == WM_NCDESTROY) log.push_back(std::string(name) + ".ncdestroy");
      return std::nullopt;
    };
  };
  HWND parent = CreateTestWindow(logger("parent"));
  // WS_CHILD makes it a child of parent with control id 5; without it, as for owned, parent
  // becomes the owner.
  HWND child = CreateTestWindow(logger("child"), parent, WS_CHILD, 5);
  HWND grandchild = CreateTestWindow(logger("grandchild"), child, WS_CHILD, 6);
  HWND owned = CreateTestWindow(logger("owned"), parent, WS_POPUP);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetParent(owned), parent);  // the owner of a pop-up
  // Only WS_CHILD windows count as children; the owned pop-up is not listed.
  EXPECT_EQ(GetChildren(parent), std::vector<HWND>{child});
  EXPECT_EQ(GetDlgItem(parent, 5), child);
  // Left queued to show that destroying grandchild removes its posted messages.
  PostMessage(grandchild, WM_USER, 0, 0);
  ASSERT_TRUE(DestroyWindow(parent));
  // The parent gets WM_DESTROY first, then the owned pop-up is fully destroyed, then children
  // depth-first with WM_DESTROY before descending and WM_NCDESTROY after their own children; the
  // parent's WM_NCDESTROY comes last.
  std::vector<std::string> expected = {"parent.destroy", "owned.destroy", "owned.ncdestroy",
                                       "child.destroy", "grandchild.destroy", "grandchild.ncdestroy",
                                       "child.ncdestroy", "parent.ncdestroy"};
  EXPECT_EQ(log, expected);
  for (HWND w : {parent, child, grandchild, owned}) EXPECT_FALSE(IsWindow(w));
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST(Window, OnlyTheOwnerThreadDestroys) {
  LoopThread owner(nullptr);
  // The test thread does not own the loop thread's window, so destruction is refused and the
  // window lives on.
  EXPECT_FALSE(DestroyWindow(owner.window()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(owner.window()));
}

TEST(Window, ChildOnAnotherThreadIsDestroyedWithItsParent) {
  HWND parent = CreateTestWindow(nullptr);
  UniqueHandle made(CreateEvent(true, false));
  std::atomic<HWND> child{0};
  HANDLE mk = made.get();
  UniqueHandle t(CreateThread(
      [&, parent, mk]() -> DWORD {
        // The child belongs to this thread although its parent belongs to the test thread.
        child = CreateTestWindow(nullptr, parent, WS_CHILD, 1);
        SetEvent(mk);
        MSG msg;
        while (IsWindow(child) && GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
        return 0;
      },
      0, nullptr));
  WaitForSingleObject(mk, INFINITE);
  EXPECT_TRUE(DestroyWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  // Wakes the child's thread from GetMessage so its loop sees the child is gone and ends.
  PostThreadMessage(GetThreadId(t.get()), WM_NULL, 0, 0);
  WaitAndServe(t.get(), INFINITE);
}

TEST(Window, FailedCreateLeavesNoWindow) {
  bool destroyed = false;
  HWND w = CreateTestWindow([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Returning -1 from WM_CREATE makes creation fail; the window still gets WM_DESTROY and the
    // call returns 0.
    if (m == WM_CREATE) return -1;
    if (m == WM_DESTROY) destroyed = true;
    return std::nullopt;
  });
  EXPECT_EQ(w, 0u);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 0, 0, 0, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 0, 0, 0, 0, nullptr), 0u);  // no parent
}

TEST(Window, ClassNamesIgnoreCaseAndRegisterOnce) {
  // Registers the test class through its call_once before the lookups.
  testing::TestClass();
  EXPECT_TRUE(GetClassInfo("tvxtestwindow"));
  // The same name in other case counts as already registered.
  EXPECT_EQ(RegisterClass({"TVXTESTWINDOW", DefWindowProc, 0, 0, 0}), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  ASSERT_NE(RegisterClass({"TvxScratch", DefWindowProc, 0, 0, 0}), 0);
  EXPECT_TRUE(UnregisterClass("tvxSCRATCH"));
  EXPECT_FALSE(GetClassInfo("TvxScratch"));
  EXPECT_TRUE(GetClassInfo("listbox"));  // controls are always there
}

// Procedure replaced by the subclass; UpperCaseText hands every message on to it.
WNDPROC g_previous = nullptr;
// Subclass procedure: upper-cases texts, then hands on to the old procedure.
LRESULT UpperCaseText(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_SETTEXT && lp) {
    std::string up(reinterpret_cast<const char*>(lp));
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // up.c_str() stays valid until CallWindowProc returns, since up lives to the end of this
    // block.
    return CallWindowProc(g_previous, w, m, wp, reinterpret_cast<LPARAM>(up.c_str()));
  }
  return CallWindowProc(g_previous, w, m, wp, lp);
}

TEST(Window, SubclassingReplacesTheProcedure) {
  UniqueWindow w(CreateTestWindow(nullptr));
  // Setting GWLP_WNDPROC returns the previous procedure, which must be stored before any message
  // reaches UpperCaseText.
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(UpperCaseText)));
  EXPECT_EQ(g_previous, testing::TestWindowProc);
  SetWindowText(w.get(), "abc");
  // The test handler is empty, so WM_SETTEXT falls through to DefWindowProc, which stores the
  // upper-cased copy.
  EXPECT_EQ(GetWindowTextString(w.get()), "ABC");
}

// The test class has 16 extra bytes: a pointer fits at 8, not at 9.
TEST(Window, ExtraBytesAreBoundsChecked) {
  UniqueWindow w(CreateTestWindow(nullptr));
  struct Case {
    int index;
    bool ok;
  } cases[] = {{0, true}, {8, true}, {9, false}, {16, false}, {-100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    SetLastError(0);
    SetWindowLongPtr(w.get(), c.index, 0x1234);
    EXPECT_EQ(GetLastError() == 0, c.ok);
    // A refused write also reads back as 0.
    EXPECT_EQ(GetWindowLongPtr(w.get(), c.index), c.ok ? 0x1234 : 0);
  }
  // Returns the previous value, 0; 12 + 4 = 16 fits, 13 + 4 = 17 does not.
  EXPECT_EQ(SetWindowLong(w.get(), 12, 77), 0);  // a 32-bit word fits at 12
  EXPECT_EQ(GetWindowLong(w.get(), 12), 77);
  SetLastError(0);
  SetWindowLong(w.get(), 13, 1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Window, PropertiesIgnoreCase) {
  UniqueWindow w(CreateTestWindow(nullptr));
  int value = 0;
  EXPECT_TRUE(SetProp(w.get(), "Interp", &value));
  EXPECT_EQ(GetProp(w.get(), "INTERP"), &value);
  // RemoveProp returns the value it removes.
  EXPECT_EQ(RemoveProp(w.get(), "interp"), &value);
  EXPECT_EQ(GetProp(w.get(), "Interp"), nullptr);
}

TEST(Window, TextIsCutToTheBuffer) {
  UniqueWindow w(CreateTestWindow(nullptr));
  SetWindowText(w.get(), "hello");
  char buf[4] = "xxx";
  // Copies at most size - 1 characters plus a terminator and returns the count copied; size 1
  // leaves only the terminator.
  EXPECT_EQ(GetWindowText(w.get(), buf, 4), 3);
  EXPECT_STREQ(buf, "hel");
  EXPECT_EQ(GetWindowText(w.get(), buf, 1), 0);
  EXPECT_STREQ(buf, "");
  // The stored text stays whole.
  EXPECT_EQ(GetWindowInfo(w.get())->text, "hello");
}

TEST(Window, EnableSendsWmEnableOnlyOnChange) {
  int enables = 0;
  UniqueWindow w(CreateTestWindow([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_ENABLE) ++enables;
    return std::nullopt;
  }));
  // EnableWindow returns whether the window was disabled before; WM_ENABLE is sent only for the
  // two real changes.
  EXPECT_FALSE(EnableWindow(w.get(), FALSE));  // was enabled
  EXPECT_TRUE(EnableWindow(w.get(), FALSE));   // was disabled; no change
  EXPECT_FALSE(IsWindowEnabled(w.get()));
  EXPECT_TRUE(EnableWindow(w.get(), TRUE));
  EXPECT_EQ(enables, 2);
}

TEST(Window, VisibleOnlyWithVisibleAncestors) {
  UniqueWindow parent(CreateTestWindow(nullptr));
  HWND child = CreateTestWindow(nullptr, parent.get(), WS_CHILD | WS_VISIBLE);
  // The child has WS_VISIBLE, but its hidden parent hides it.
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(parent.get(), SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  // ShowWindow returns TRUE because the child was visible before.
  EXPECT_TRUE(ShowWindow(child, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(child));
}

TEST(Window, ListenerHearsChangesOnTheChangingThread) {
  struct Seen {
    HWND w;
    WindowChange c;
    DWORD thread;
  };
  // Guards seen, since the listener runs on whichever thread makes the change.
  std::mutex m;
  std::vector<Seen> seen;
  SetWindowListener([&](HWND w, WindowChange c) {
    std::lock_guard l(m);
    seen.push_back({w, c, GetCurrentThreadId()});
  });
  LoopThread owner(nullptr);
  // Called from the test thread, yet the kText record is expected on the owner's thread.
  SetWindowText(owner.window(), "new");
  HWND w = owner.window();
  // Stop ends the owner thread after its window is destroyed, so kDestroyed is recorded before the
  // listener is cleared.
  owner.Stop();
  SetWindowListener(nullptr);
  std::lock_guard l(m);
  auto has = [&](WindowChange c) {
    for (const Seen& s : seen)
      if (s.w == w && s.c == c) return s.thread == owner.id();
    return false;
  };
  EXPECT_TRUE(has(WindowChange::kCreated));
  EXPECT_TRUE(has(WindowChange::kText));
  EXPECT_TRUE(has(WindowChange::kDestroyed));
}

TEST(Window, SetParentMovesAChildButNeverUnderItself) {
  UniqueWindow a(CreateTestWindow(nullptr)), b(CreateTestWindow(nullptr));
  HWND child = CreateTestWindow(nullptr, a.get(), WS_CHILD, 3);
  HWND grandchild = CreateTestWindow(nullptr, child, WS_CHILD, 4);
  // SetParent returns the old parent, and the control id moves with the child.
  EXPECT_EQ(SetParent(child, b.get()), a.get());
  EXPECT_TRUE(GetChildren(a.get()).empty());
  EXPECT_EQ(GetDlgItem(b.get(), 3), child);
  // Moving a window under its own descendant or under itself is refused with 0 and leaves the
  // parent unchanged.
  EXPECT_EQ(SetParent(child, grandchild), 0u);
  EXPECT_EQ(SetParent(child, child), 0u);
  EXPECT_EQ(GetParent(child), b.get());
}

// As on Windows, a thread's end destroys its windows: their procedures see
// WM_DESTROY and WM_NCDESTROY and can free what they hold.
TEST(Window, ThreadEndDestroysItsWindows) {
  std::atomic<HWND> w{0};
  std::atomic<int> destroyed{0};
  UniqueHandle t(CreateThread(
      [&]() -> DWORD {
        w = CreateTestWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
          if (msg == WM_NCDESTROY) ++destroyed;
          return std::nullopt;
        });
        // Returns without destroying its window.
        return 0;
      },
      0, nullptr));
  WaitForSingleObject(t.get(), INFINITE);
  EXPECT_FALSE(IsWindow(w));
  // WM_NCDESTROY ran exactly once before the thread's handle became signalled.
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace tvx::plat
