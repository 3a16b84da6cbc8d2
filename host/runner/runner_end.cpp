/*
 * Tears down a runner on its end message. It unbinds every button and finishes the runner, then
 * destroys the status bar and the window. Last it tells the main window and ends the thread's
 * message loop.
 */
#include "host/runner/runner_end.h"

#include "host/runner/runner_buttons.h"
#include "host/runner/runner_messages.h"
#include "host/runner/runner_thread.h"
#include "host/shell/main_window.h"
#include "host/shell/shell_messages.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "platform/window.h"

namespace tvx {

void EndRunner(RunnerRec* r) {
  HWND w = r->window;
  plat::SetFocus(w);
  // A null target disables every button before teardown.
  for (int b = 0; b < runner::kButtons; ++b) BindButton(r, b, 0, RUNNER_BLANK);
  FinishRunner(r);
  if (auto info = plat::GetWindowInfo(w); info && (info->style & WS_MINIMIZE)) plat::ShowWindow(w, SW_RESTORE);
  if (HWND status = plat::GetDlgItem(w, runner::kStatusBarId)) plat::DestroyWindow(status);
  plat::DestroyWindow(w);
  // The handle is already destroyed here and serves only to tell the main window which runner
  // went.
  if (GhMainWnd) plat::SendMessage(GhMainWnd, shell::kRunnerGone, w, 0);
  plat::PostQuitMessage(0);
}

}  // namespace tvx
