/*
 * Pumps the main thread's messages, offering key messages to the accelerator table in force before
 * dispatch.
 */
#include "host/shell/main_loop.h"

#include "host/shell/main_menu.h"
#include "host/shell/main_window.h"
#include "platform/accelerator.h"
#include "platform/message_queue.h"

namespace tvx {

namespace {
bool IsKey(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_SYSCHAR; }
}  // namespace

void RunMainLoop(const std::function<bool()>& go_on) {
  MSG msg;
  while ((!go_on || go_on()) && plat::GetMessage(&msg, 0, 0, 0) > 0) {
    // A key that the table turns into a command is not dispatched as well.
    if (IsKey(msg.message) && plat::TranslateAccelerator(GhMainWnd, CurrentAccelerators(), msg)) continue;
    plat::DispatchMessage(&msg);
  }
}

}  // namespace tvx
