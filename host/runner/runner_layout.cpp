/*
 * Creates and places the runner window's controls. CreateRunnerControls makes each at zero size
 * and then calls LayoutRunnerControls, which sets every position from the screen font measured
 * afresh. RunnerOutputArea uses the same row and status heights, so output windows fit between the
 * headline and the status bar.
 */
#include "host/runner/runner_layout.h"

#include <algorithm>

#include "host/runner/runner_messages.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/recording_dc.h"
#include "platform/send_message.h"
#include "platform/window.h"

namespace tvx {

namespace {
using namespace runner;

// Right edges of the five status-bar parts; the last, -1, runs to the window's right edge.
constexpr int kStatusEdges[5] = {300, 354, 412, 478, -1};

// One and a half text heights: h=16 gives 24.
int StatusHeight(const ScreenFont& f) { return f.h * 12 / 8; }

HWND Control(HWND parent, const char* cls, const char* text, DWORD style, int id) {
  // Zero-sized until Place sets its size; null when creation fails.
  return plat::CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent, id, nullptr);
}

void Place(HWND parent, int id, int x, int y, int w, int h) {
  // A missing control is skipped; a negative size from a small window becomes 0.
  if (HWND c = plat::GetDlgItem(parent, id)) plat::MoveWindow(c, x, y, std::max(w, 0), std::max(h, 0), TRUE);
}

void Report(HWND window, const char* text) {
  plat::MessageBox(window, text, "Error", plat::MB_ICONERROR | plat::MB_OK);
}
}  // namespace

ScreenFont RunnerScreenFont() {
  plat::TextMetrics tm = plat::RecordingDC(0, 0).GetTextMetrics();
  return ScreenFont{tm.average_width, tm.height};
}

void CreateRunnerControls(HWND window, int width, int height) {
  for (int b = 0; b < kButtons; ++b) {
    // Example: b=2 gives "F&3-"; BindButton adds the label later.
    char text[8] = {'F', '&', char('1' + b), '-', '\0'};
    Control(window, plat::kButtonClass, text, WS_DISABLED | BS_PUSHBUTTON, kFirstButtonId + b);
  }
  Control(window, kRunnerStaticClass, "", SS_CENTER, kHeadlineId);
  Control(window, kRunnerStaticClass, "F&5", SS_LEFT, kSelectorLabelId);
  Control(window, plat::kComboBoxClass, "", CBS_DROPDOWNLIST | WS_TABSTOP, kSelectorId);
  if (!Control(window, plat::kListBoxClass, "", WS_VSCROLL | WS_HSCROLL, kStdoutId)) Report(window, "Cannot create STDOUT");
  HWND status = Control(window, STATUSCLASSNAME, "", 0, kStatusBarId);
  if (status)
    plat::SendMessage(status, SB_SETPARTS, 5, reinterpret_cast<LPARAM>(kStatusEdges));
  else
    Report(window, "Status Bar not created!!!!");
  LayoutRunnerControls(window, width, height);
}

void LayoutRunnerControls(HWND window, int width, int height) {
  ScreenFont f = RunnerScreenFont();
  // Row is 1.75 text heights: h=16 gives 28.
  int row = f.Row();
  // Each button is 10 average characters wide; with w=8 they start at x=0, 80, 160 and 240.
  for (int b = 0; b < kButtons; ++b) Place(window, kFirstButtonId + b, f.w * 10 * b, 0, f.w * 10, row);
  Place(window, kHeadlineId, f.w * 10, row, f.w * 40, row);
  // A square one row wide, just right of the buttons' 40 characters: x=320 with w=8.
  Place(window, kSelectorLabelId, f.w * 40, 0, row, row);
  // The selector takes the remaining width, clamped to 0 by Place on a narrow window.
  Place(window, kSelectorId, f.w * 40 + row, 0, width - (f.w * 40 + row), row);
  int status_top = height - StatusHeight(f);
  Place(window, kStatusBarId, 0, status_top, width, StatusHeight(f));
  // Output starts two rows down, below the headline, and ends at the status bar.
  Place(window, kStdoutId, 0, 2 * row, width, status_top - 2 * row);
}

RECT RunnerOutputArea(HWND window) {
  RECT client{};
  plat::GetClientRect(window, &client);
  ScreenFont f = RunnerScreenFont();
  // The max keeps the bottom from rising above the top when the window is short.
  return RECT{0, 2 * f.Row(), client.right, std::max(2 * f.Row(), client.bottom - StatusHeight(f))};
}

}  // namespace tvx
