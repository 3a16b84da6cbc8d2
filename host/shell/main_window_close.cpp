/*
 * Tracks one close of the main window in a state kept on the main thread. BeginClose posts each
 * MDI child WM_CLOSE when asking, or WM_ENDSESSION when the session ends, and CloseNewChild does
 * the same for children that appear later. A No answer drops the state back to kNo.
 * FinishCloseWhenDone saves the recent lists and posts the quit once no child and no live runner
 * is left.
 */
#include "host/shell/main_window_close.h"

#include "host/runner/runner_record.h"
#include "host/shell/main_window.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/window.h"

namespace tvx {

namespace {
enum class Closing { kNo, kAsking, kEnding, kDone };
Closing g_closing = Closing::kNo;  // main thread only

void Tell(HWND child) {
  if (g_closing == Closing::kEnding) plat::PostMessage(child, WM_ENDSESSION, TRUE, 0);
  else plat::PostMessage(child, WM_CLOSE, 0, 0);
}
}  // namespace

void BeginClose(bool session_ends) {
  // Once the quit is posted, further closes are ignored until ResetClose.
  if (g_closing == Closing::kDone) return;
  if (session_ends) g_closing = Closing::kEnding;
  else if (g_closing == Closing::kNo) g_closing = Closing::kAsking;
  for (HWND child : plat::GetChildren(GhClientWnd)) Tell(child);
  // With no children and no live runners, this ends the loop at once.
  FinishCloseWhenDone();
}

void CloseNewChild(HWND child) {
  if (g_closing == Closing::kAsking || g_closing == Closing::kEnding) Tell(child);
}

void CloseQuestionAnswered(int answer) {
  if (g_closing == Closing::kAsking && answer == plat::IDNO) g_closing = Closing::kNo;
}

void FinishCloseWhenDone() {
  if (g_closing != Closing::kAsking && g_closing != Closing::kEnding) return;
  if (!plat::GetChildren(GhClientWnd).empty() || RunnerLiveCount() > 0) return;
  g_closing = Closing::kDone;
  SaveRecentLists();
  plat::PostQuitMessage(0);
}

void ResetClose() { g_closing = Closing::kNo; }

}  // namespace tvx
