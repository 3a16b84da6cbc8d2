/*
 * Checks how RunModalLoop ends and what it returns, and how TranslateAccelerator turns key and
 * character messages into WM_COMMAND. The loop can end through EndModalLoop called from another
 * thread or from the dialog's own procedure, through a quit message, or through the dialog being
 * destroyed. Each loop test first queues a message with PostMessage or PostQuitMessage, so the
 * loop has something to act on once it starts, and then runs the loop on the test thread. Test
 * windows come from CreateTestWindow, given either nullptr or a lambda that sees each message.
 */
#include <gtest/gtest.h>

#include "platform/accelerator.h"
#include "platform/modal_loop.h"
#include "platform/send_message.h"
#include "test_window.h"

namespace tvx::plat {
namespace {

using testing::CreateTestWindow;

constexpr UINT kEndFromProc = WM_USER + 1;

// Inside the loop the dialog starts a thread that ends it.
TEST(ModalLoop, EndsFromAnotherThreadAndReenablesTheOwner) {
  // Posting this before the loop starts means the ender thread is only created once the loop is
  // running and has disabled the owner.
  constexpr UINT kStartEnder = WM_USER + 2;
  UniqueWindow owner(CreateTestWindow(nullptr));
  HWND o = owner.get();
  BOOL owner_enabled_inside = TRUE;
  UniqueHandle ender;
  UniqueWindow dialog(CreateTestWindow(
      [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != kStartEnder) return std::nullopt;
        // The owner's state is sampled from inside the loop; it must be disabled here and enabled
        // again after the loop returns.
        owner_enabled_inside = IsWindowEnabled(o);
        // The handle is kept so the test can wait for the thread after the loop has returned.
        ender.reset(CreateThread([w]() -> DWORD { return EndModalLoop(w, 6); }, 0, nullptr));
        return 0;
      },
      o, WS_POPUP));
  PostMessage(dialog.get(), kStartEnder, 0, 0);
  // The loop returns the code given to EndModalLoop, here 6.
  EXPECT_EQ(RunModalLoop(dialog.get(), o, nullptr), 6);
  EXPECT_FALSE(owner_enabled_inside);
  EXPECT_TRUE(IsWindowEnabled(o));
  EXPECT_EQ(WaitForSingleObject(ender.get(), INFINITE), WAIT_OBJECT_0);
}

TEST(ModalLoop, EndsFromTheDialogsOwnProcedure) {
  UniqueWindow dialog(CreateTestWindow([](HWND w, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    // wParam carries the result, so posting with wParam 3 makes the loop return 3.
    if (m == kEndFromProc) EndModalLoop(w, static_cast<intptr_t>(wp));
    return std::nullopt;
  }));
  PostMessage(dialog.get(), kEndFromProc, 3, 0);
  EXPECT_EQ(RunModalLoop(dialog.get(), 0, nullptr), 3);
  // Anything still queued after the loop is drained, so the next test starts with an empty queue.
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

TEST(ModalLoop, QuitEndsTheLoopAndIsPostedAgain) {
  UniqueWindow dialog(CreateTestWindow(nullptr));
  PostQuitMessage(4);
  // A quit ends the loop with -1, and the loop puts WM_QUIT back, so the GetMessage below returns
  // 0 with the original code 4.
  EXPECT_EQ(RunModalLoop(dialog.get(), 0, nullptr), -1);
  MSG m;
  EXPECT_EQ(GetMessage(&m, 0, 0, 0), 0);
  EXPECT_EQ(m.wParam, 4u);
}

TEST(ModalLoop, DestroyingTheWindowEndsIt) {
  UniqueWindow dialog(CreateTestWindow(nullptr));
  PostMessage(dialog.get(), WM_CLOSE, 0, 0);
  // Once the posted WM_CLOSE has destroyed the dialog, the loop returns -1, the same value as for
  // a quit.
  EXPECT_EQ(RunModalLoop(dialog.get(), 0, nullptr), -1);
  EXPECT_FALSE(IsWindow(dialog.get()));
}

TEST(Accelerator, KeysWithExactModifiersBecomeCommands) {
  // Modifiers must match exactly: Shift+F1 does not hit the plain F1 entry, and Ctrl+Alt+D does
  // not hit Ctrl+D. The entry with no flags matches WM_CHAR by character code, so 'x' hits and 'X'
  // does not.
  AcceleratorTable table({
      {FVIRTKEY, VK_F1, 369},
      {FVIRTKEY | FCONTROL, 'D', 300},
      {FVIRTKEY | FCONTROL, VK_F7, 328},
      {0, 'x', 400},
  });
  struct Case {
    const char* name;
    UINT message;
    WPARAM key;
    LPARAM lparam;
    int command;  // -1: none
  } cases[] = {
      {"F1", WM_KEYDOWN, VK_F1, KeyLParam(false, false, false), 369},
      {"Shift+F1", WM_KEYDOWN, VK_F1, KeyLParam(true, false, false), -1},
      {"Ctrl+D", WM_KEYDOWN, 'D', KeyLParam(false, true, false), 300},
      {"D", WM_KEYDOWN, 'D', KeyLParam(false, false, false), -1},
      {"Ctrl+Alt+D", WM_SYSKEYDOWN, 'D', KeyLParam(false, true, true), -1},
      {"Ctrl+F7", WM_KEYDOWN, VK_F7, KeyLParam(false, true, false), 328},
      {"F1 up", WM_KEYUP, VK_F1, KeyLParam(false, false, false), -1},
      {"char x", WM_CHAR, 'x', 1, 400},
      {"char X", WM_CHAR, 'X', 1, -1},
  };
  std::vector<WPARAM> commands;
  UniqueWindow w(CreateTestWindow([&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_COMMAND) commands.push_back(wp);
    return std::nullopt;
  }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    commands.clear();
    MSG msg{w.get(), c.message, c.key, c.lparam, 0};
    // The command has to be sent synchronously, because commands is checked right after the call
    // without pumping any messages.
    EXPECT_EQ(TranslateAccelerator(w.get(), table, msg), c.command >= 0);
    if (c.command >= 0) {
      ASSERT_EQ(commands.size(), 1u);
      // The command id sits in the low word and 1 in the high word, which marks the command as
      // coming from an accelerator.
      EXPECT_EQ(commands[0], MAKEWPARAM(c.command, 1));
    } else {
      EXPECT_TRUE(commands.empty());
    }
  }
}

}  // namespace
}  // namespace tvx::plat
