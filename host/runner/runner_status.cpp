// The runner calls for the window's texts: caption, headline, status bar
// and overload icons. Any thread: the controls' procedures run on the
// runner thread.
#include <cstring>
#include <string>

#include "host/runner/runner_messages.h"
#include "host/script/path_resolve.h"
#include "host/shell/main_window.h"
#include "platform/send_message.h"
#include "platform/status_bar.h"
#include "platform/text.h"
#include "platform/window.h"
#include "tarvix/runner_window.h"

namespace {
using namespace tvx;

// The status bar is found by its control id under the runner window. A window without one yields
// 0, and every caller below then leaves the bar alone.
HWND StatusBar(HWND runner_window) { return plat::GetDlgItem(runner_window, runner::kStatusBarId); }

// Part 0 takes the main status text and part 4 the second one; parts 1 to 3 hold the overload
// icons. A null text clears the part.
void SetPart(HWND runner_window, int part, const char* text) {
  if (HWND bar = StatusBar(runner_window)) plat::SendMessage(bar, SB_SETTEXT, WPARAM(part), LPARAM(text ? text : ""));
}

void SetIcon(HWND bar, int part, HICON icon) { plat::SendMessage(bar, SB_SETICON, WPARAM(part), LPARAM(icon)); }

// The record is whatever the window keeps in GWLP_USERDATA, so a window without one yields null.
const RunnerRec* Record(HWND runner_window) {
  return reinterpret_cast<const RunnerRec*>(plat::GetWindowLongPtr(runner_window, GWLP_USERDATA));
}
}  // namespace

extern "C" {

// The caption is FileNameOf the script path, then " - ", then the text. A null text leaves the
// dash with nothing after it. The main window's title is put back to kMainWindowTitle each time.
void RunnerSetCaption(HWND runner_window, const char* text) {
  const RunnerRec* r = Record(runner_window);
  if (!r) return;
  std::string caption = FileNameOf(r->script_path) + " - " + (text ? text : "");
  plat::SetWindowText(runner_window, caption.c_str());
  if (GhMainWnd) plat::SetWindowText(GhMainWnd, kMainWindowTitle);
}

void RunnerTitle(HWND runner_window, const char* text) {
  if (HWND headline = plat::GetDlgItem(runner_window, runner::kHeadlineId)) plat::SetWindowText(headline, text ? text : "");
}

void RunnerSetStatus(HWND runner_window, const char* text) { SetPart(runner_window, 0, text); }
void RunnerSetStatus2(HWND runner_window, const char* text) { SetPart(runner_window, 4, text); }

// Gives the length of part 0's text, or 0 when there is no bar, no part, no buffer, or a text
// longer than length. An empty text also gives 0. CopyOut is handed length + 1 bytes, so the
// buffer must have room for that many.
int RunnerGetStatus(HWND runner_window, char* buffer, int length) {
  auto state = plat::StatusBarSnapshot(StatusBar(runner_window));
  if (!state || state->parts.empty() || !buffer || length < 0) return 0;
  const std::string& text = state->parts[0].text;
  if (text.size() > size_t(length)) return 0;
  plat::CopyOut(text, buffer, size_t(length) + 1);
  return int(text.size());
}

// The query is asked about conditions 1, 2 and 4 in turn, and each answer sets or clears the icon
// in parts 1, 2 and 3. A null query clears all three icons and gives 0.
int RunnerSetStatusOverload(HWND runner_window, RunnerOverloadQuery query, void* device, uint16_t status) {
  static const int kConditions[3] = {1, 2, 4};
  HWND bar = StatusBar(runner_window);
  bool any = false;
  for (int k = 0; k < 3; ++k) {
    bool holds = query && query(device, status, kConditions[k]) != 0;
    any = any || holds;
    if (bar) SetIcon(bar, k + 1, holds ? runner::kOverloadIcons[k] : 0);
  }
  return any ? 1 : 0;
}

void RunnerClearStatusOverload(HWND runner_window) {
  if (HWND bar = StatusBar(runner_window))
    for (int part = 1; part <= 3; ++part) SetIcon(bar, part, 0);
}

}  // extern "C"
