/*
 * Runs a nested message loop on a window's own thread until EndModalLoop, the window's death or
 * WM_QUIT. EndModalLoop, from any thread, sets the end flag and result in the window's record
 * under UserLock and posts WM_NULL to wake the loop. The loop checks the flag before each
 * GetMessage. Ended clears the flag as it takes the result, so a later loop on the same window
 * does not end at once.
 */
#include "platform/modal_loop.h"

#include "platform/last_error.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace tvx::plat {

namespace {
// Takes the loop's end, if any; false while the loop should go on.
bool Ended(HWND window, intptr_t* result) {
  std::lock_guard lock(UserLock());
  WindowRec* r = FindLocked(window);
  // A window that no longer exists ends the loop with the result still -1.
  if (!r) return true;
  if (!r->modal_ended) return false;
  r->modal_ended = false;
  *result = r->modal_result;
  return true;
}
}  // namespace

intptr_t RunModalLoop(HWND window, HWND disable, const AcceleratorTable* accel) {
  if (GetWindowThreadId(window) != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  // reenable holds only when disable is nonzero and EnableWindow returned FALSE; only then is
  // disable enabled again at the end.
  bool reenable = disable && !EnableWindow(disable, FALSE);
  intptr_t result = -1;
  MSG msg;
  while (!Ended(window, &result)) {
    // Unfiltered, so every message of the thread keeps being dispatched while the loop runs.
    BOOL got = GetMessage(&msg, 0, 0, 0);
    if (got == 0) {
      // WM_QUIT is posted again so the outer loop also ends; the result stays -1.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    // A message turned into an accelerator command is not dispatched as well.
    if (accel && TranslateAccelerator(window, *accel, msg)) continue;
    DispatchMessage(&msg);
  }
  // IsWindow is checked because disable may have been destroyed during the loop.
  if (reenable && IsWindow(disable)) EnableWindow(disable, TRUE);
  return result;
}

BOOL EndModalLoop(HWND window, intptr_t result) {
  {
    std::lock_guard lock(UserLock());
    WindowRec* r = FindLocked(window);
    if (!r) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // The flag is set under the lock before the post, so the woken loop finds it.
    r->modal_ended = true;
    r->modal_result = result;
  }
  // Wakes the loop: a no-op message that the window's own thread fetches.
  return PostMessage(window, WM_NULL, 0, 0);
}

}  // namespace tvx::plat
