/*
 * Builds the runner window and routes its messages. WM_CREATE makes the buttons, headline,
 * selector, text output and status bar, all placed in units of the screen font. The window
 * procedure hands the runner's own messages to the thread, output and button code.
 * OpenRunnerWindow sizes the window to the MDI client and posts kStartScript, so Main starts only
 * once the runner thread's message loop runs. Button bindings are kept in the record and changed
 * only by BindButton on the runner thread; callers on other threads reach it through kBindButton,
 * sent to the window.
 */
#include "host/runner/runner_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/config/settings.h"
#include "host/config/shell_link.h"
#include "host/runner/runner_outputs.h"
#include "host/runner/runner_record.h"
#include "host/runner/runner_thread.h"
#include "host/runner/stdout_print.h"
#include "host/script/libsupport/path_resolve.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/profile.h"
#include "platform/recording_dc.h"
#include "platform/send_message.h"
#include "platform/status_bar.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace tvx {

namespace {
using namespace runner;

// Null until WM_NCCREATE has stored it; until then RunnerWindowProc hands messages to
// DefWindowProc.
RunnerRec* Record(HWND w) { return reinterpret_cast<RunnerRec*>(plat::GetWindowLongPtr(w, GWLP_USERDATA)); }

// ---- layout ----

constexpr int kStatusEdges[5] = {300, 354, 412, 478, -1};

// One and a half font heights: a font 16 high gives a bar 24 high.
int StatusHeight(const ScreenFont& f) { return f.h * 12 / 8; }

// Controls start at zero size; LayoutControls gives them their places.
HWND Control(HWND parent, const char* cls, const char* text, DWORD style, int id) {
  return plat::CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent, id, nullptr);
}

// Sizes are clamped at 0 so that a window smaller than the layout never passes a negative width or
// height. A control that was never made is skipped.
void Place(HWND parent, int id, int x, int y, int w, int h) {
  if (HWND c = plat::GetDlgItem(parent, id)) plat::MoveWindow(c, x, y, std::max(w, 0), std::max(h, 0), TRUE);
}

void Report(HWND window, const char* text) {
  plat::MessageBox(window, text, "Error", plat::MB_ICONERROR | plat::MB_OK);
}

// With f.w 8, button b is 80 wide at x = 80*b in the top row. The headline starts at x 80 in the
// second row and is 320 wide. The selector label is a square one row wide at x 320, and the
// selector fills the rest of the top row. The text output fills the space between the two top rows
// and the status bar.
void LayoutControls(HWND window, int width, int height) {
  ScreenFont f = RunnerScreenFont();
  int row = f.Row();
  for (int b = 0; b < kButtons; ++b) Place(window, kFirstButtonId + b, f.w * 10 * b, 0, f.w * 10, row);
  Place(window, kHeadlineId, f.w * 10, row, f.w * 40, row);
  Place(window, kSelectorLabelId, f.w * 40, 0, row, row);
  Place(window, kSelectorId, f.w * 40 + row, 0, width - (f.w * 40 + row), row);
  int status_top = height - StatusHeight(f);
  Place(window, kStatusBarId, 0, status_top, width, StatusHeight(f));
  Place(window, kStdoutId, 0, 2 * row, width, status_top - 2 * row);
}

// A missing status bar or text output is reported and left out.
void CreateControls(HWND window, int width, int height) {
  // Labels read "F&1-", "F&2-" and so on, with the digit as the mnemonic. Each button starts
  // disabled and unlabelled; BindButton gives it a label and a target.
  for (int b = 0; b < kButtons; ++b) {
    char text[8] = {'F', '&', char('1' + b), '-', '\0'};
    Control(window, plat::kButtonClass, text, WS_DISABLED | BS_PUSHBUTTON, kFirstButtonId + b);
  }
  Control(window, kRunnerStaticClass, "", SS_CENTER, kHeadlineId);
  Control(window, kRunnerStaticClass, "F&5", SS_LEFT, kSelectorLabelId);
  Control(window, plat::kComboBoxClass, "", CBS_DROPDOWNLIST | WS_TABSTOP, kSelectorId);
  if (!Control(window, plat::kListBoxClass, "", WS_VSCROLL | WS_HSCROLL, kStdoutId)) Report(window, "Cannot create STDOUT");
  HWND status = Control(window, STATUSCLASSNAME, "", 0, kStatusBarId);
  // Five parts with right edges 300, 354, 412 and 478, the last reaching the bar's end.
  if (status)
    plat::SendMessage(status, SB_SETPARTS, 5, reinterpret_cast<LPARAM>(kStatusEdges));
  else
    Report(window, "Status Bar not created!!!!");
  LayoutControls(window, width, height);
}

// ---- buttons ----

constexpr size_t kLabelSize = 10;  // 9 characters and the NUL

// The profile key for one button code's label and the label used when the profile has none.
struct LabelKey {
  const char* key;
  const char* fallback;
};
// Indexed by button code, as ReadButtonLabels reads them and BindButton uses them. A blank code
// falls back to an empty label.
constexpr LabelKey kLabelKeys[8] = {{"Blank", ""},       {"Pause", "Pause"}, {"Cont", "Cont"}, {"Abort", "ABORT"},
                                    {"Skip", "Skip"},    {"Advance", "Advance"}, {"View", "View"},
                                    {"Point", "Point"}};

HWND ButtonWindow(RunnerRec* r, int button) { return plat::GetDlgItem(r->window, kFirstButtonId + button); }

// Button indexes run from 0 to kButtons - 1.
bool ValidButton(int button) { return button >= 0 && button < kButtons; }

// The user pressed the button (or its key): tells its target the code.
void PressButton(RunnerRec* r, int button) {
  // Sends kButton with the bound code to the bound target. With no target, nothing is sent.
  if (!ValidButton(button)) return;
  HWND target = r->button_target[button];
  if (target) plat::SendMessage(target, kButton, WPARAM(r->button_code[button]), 0);
}

// An accelerator or menu command for the button: clicks it, so that a
// disabled button stays silent.
void ClickButton(RunnerRec* r, int button) {
  if (ValidButton(button)) plat::SendMessage(ButtonWindow(r, button), BM_CLICK, 0, 0);
}

// ---- the window procedure ----

// The runner is the active child: the main menu and keys become the runner's.
void SetMainMenu(RunnerRec* r) {
  // The ChildMenu lives on this stack. SendMessage returns only after the main window has handled
  // it, so the pointer stays valid for the whole send.
  if (!GhMainWnd) return;
  shell::ChildMenu menu{r->window, r->shown_output != 0, &RunnerAccelerators()};
  plat::SendMessage(GhMainWnd, shell::kChildMenu, 0, reinterpret_cast<LPARAM>(&menu));
}

// A command with no control came from an accelerator or the menu. Button ids are then clicked, the
// selector id focuses the selector, and other accelerator commands (code 1) are passed to the main
// window. A real button click arrives with its control and BN_CLICKED.
void Command(RunnerRec* r, WORD id, WORD code, HWND control) {
  if (id >= kFirstButtonId && id < kFirstButtonId + kButtons) {
    if (control && code == BN_CLICKED) PressButton(r, id - kFirstButtonId);
    else if (!control) ClickButton(r, id - kFirstButtonId);
  } else if (id == kSelectorId) {
    if (control && code == CBN_SELCHANGE) SelectorChanged(r);
    else if (!control) plat::SetFocus(plat::GetDlgItem(r->window, kSelectorId));
  } else if (!control && code == 1 && GhMainWnd) {
    plat::PostMessage(GhMainWnd, WM_COMMAND, id, 0);  // a main window key of the runner table
  }
}

// Closing asks the main window, which asks the user; with no main window
// there is nobody to ask and closing aborts.
void Close(RunnerRec* r) {
  // When no main window exists, or posting to it fails, closing aborts the runner at once.
  if (!GhMainWnd || !plat::PostMessage(GhMainWnd, shell::kRunnerCloseRequest, r->window, 0)) AbortRunner(r);
}

// Gives 0 when no output is shown.
LRESULT ForwardToShown(RunnerRec* r, UINT m, WPARAM wp, LPARAM lp) {
  return r->shown_output ? plat::SendMessage(r->shown_output, m, wp, lp) : 0;
}

// The job is owned here and deleted on return, so the shown output may use it only while the send
// lasts.
LRESULT Print(RunnerRec* r, LPARAM lp) {
  std::unique_ptr<PrintJobRequest> job(reinterpret_cast<PrintJobRequest*>(lp));
  ForwardToShown(r, kPrint, 0, lp);
  return 0;
}

// The refresh timer calls RefreshShownCurve every kRefreshMs.
LRESULT Create(HWND w, RunnerRec* r, const CREATESTRUCT* cs) {
  CreateControls(w, cs->cx, cs->cy);
  InitOutputs(r);
  if (HWND out = StdoutWindow(r)) SubclassStdoutForPrinting(out);
  plat::SetTimer(w, kRefreshTimer, kRefreshMs, nullptr);
  return 0;
}

// A button bound to RUNNER_ABORT is treated as WM_CLOSE, so the abort goes through the main
// window's question too. WM_ENDSESSION aborts only when wp is nonzero.
LRESULT Runner(HWND w, RunnerRec* r, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE: return Create(w, r, reinterpret_cast<const CREATESTRUCT*>(lp));
    case WM_SIZE: LayoutControls(w, LOWORD(lp), HIWORD(lp)); return 0;
    case WM_TIMER:
      if (wp == kRefreshTimer) RefreshShownCurve(r);
      return 0;
    case WM_COMMAND: Command(r, LOWORD(wp), HIWORD(wp), HWND(lp)); return 0;
    case WM_CLOSE: Close(r); return 0;
    case WM_ENDSESSION:
      if (wp) AbortRunner(r);
      return 0;
    case kButton:
      if (wp == RUNNER_ABORT) plat::SendMessage(w, WM_CLOSE, 0, 0);
      return 0;
    case kStartScript: StartScript(r); return 0;
    case kCreateWindow: return LRESULT(CreateForCaller(reinterpret_cast<const RunnerCreateRecord*>(lp)));
    case kScriptEnded: ScriptThreadEnded(r, DWORD(wp)); return 0;
    case kAbort: AbortRunner(r); return 0;
    case kStdoutLine: StdoutAppend(r, reinterpret_cast<const char*>(lp)); return 0;
    case kStdoutReset: StdoutReset(r); return 0;
    case kActivate: SetMainMenu(r); return 0;
    case kEndRunner: EndRunner(r); return 0;
    // 2 when the text output is the one shown, and 3 for any other shown output or none.
    case kPrintKind: return r->shown_output && r->shown_output == StdoutWindow(r) ? 2 : 3;
    case kPrint: return Print(r, lp);
    case kCurveCreated: plat::PostMessage(GhMainWnd, shell::kUpdateMenus, 0, 0); return 0;
    case kForward: return ForwardToShown(r, m, wp, lp);
    case kBindButton: {
      auto* b = reinterpret_cast<const ButtonBinding*>(lp);
      BindButton(r, int(wp), b->target, b->code);
      return 0;
    }
    case kStdoutActivate: StdoutActivate(r, wp != 0); return 0;
    case kCurveAdd: return LRESULT(AddCurveWindow(r, *reinterpret_cast<const CurveRequest*>(lp)));
    case kCurveDelete: DeleteCurveWindow(r, *reinterpret_cast<const CurveRequest*>(lp)); return 0;
    case kCurveActivate: ActivateOutput(r, HWND(wp)); return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

// Asks the MDI client for its active child and reads that child's style.
bool ActiveChildMaximised() {
  if (!GhClientWnd) return false;
  auto info = plat::GetWindowInfo(HWND(plat::SendMessage(GhClientWnd, WM_MDIGETACTIVE, 0, 0)));
  return info && (info->style & WS_MAXIMIZE);
}
}  // namespace

// WM_NCCREATE is where the create parameters first arrive. Storing the record there sets r->window
// before CreateWindowEx returns, and lets WM_CREATE and every later message reach Runner.
LRESULT RunnerWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    auto* r = static_cast<RunnerRec*>(reinterpret_cast<const CREATESTRUCT*>(lp)->lpCreateParams);
    plat::SetWindowLongPtr(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(r));
    r->window = w;
  }
  RunnerRec* r = Record(w);
  return r ? Runner(w, r, m, wp, lp) : plat::DefWindowProc(w, m, wp, lp);
}

// Three quarters of the MDI client area, or all of it, maximised, when the active child is
// maximised. A client area of 1200x800 gives a window of 900x600. Without a client the area is
// 800x600 and the window is top-level. On failure r->window is cleared and the parent's message
// box tells why.
bool OpenRunnerWindow(RunnerRec* r) {
  RECT area{0, 0, 800, 600};
  if (GhClientWnd) plat::GetClientRect(GhClientWnd, &area);
  bool maximised = ActiveChildMaximised();
  int width = maximised ? area.right : area.right * 3 / 4;
  int height = maximised ? area.bottom : area.bottom * 3 / 4;
  DWORD style = WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN | (GhClientWnd ? WS_CHILD : 0) | (maximised ? WS_MAXIMIZE : 0);
  HWND w = plat::CreateWindowEx(0, kRunnerClass, " ", style, 0, 0, width, height, GhClientWnd, 0, r);
  if (!w) {
    r->window = 0;
    plat::MessageBox(r->parent, "Unable to create Runner Window.", "Error", plat::MB_ICONERROR | plat::MB_OK);
    return false;
  }
  if (plat::IsWindow(r->parent)) plat::PostMessage(r->parent, RUNNER_WM_CHILD_WINDOW, 0, LPARAM(w));
  RunnerSetCaption(w, nullptr);
  plat::SetFocus(plat::GetDlgItem(w, kFirstButtonId));
  plat::PostMessage(w, kStartScript, 0, 0);
  if (GhMainWnd) plat::PostMessage(GhMainWnd, shell::kActivateChild, w, 0);
  if (auto& o = Host(r).outcome) o->Update([w](RunnerOutcome::State& s) { s.window = w; });
  return true;
}

// The metrics come from a recording DC, so they match on every thread.
ScreenFont RunnerScreenFont() {
  plat::TextMetrics tm = plat::RecordingDC(0, 0).GetTextMetrics();
  return ScreenFont{tm.average_width, tm.height};
}

// The same area LayoutControls gives the text output, except that the bottom is never above the
// top. With a row of 20, a status bar of 24 and a client bottom of 30, the area runs from 40 to
// 40.
RECT RunnerOutputArea(HWND window) {
  RECT client{};
  plat::GetClientRect(window, &client);
  ScreenFont f = RunnerScreenFont();
  return RECT{0, 2 * f.Row(), client.right, std::max(2 * f.Row(), client.bottom - StatusHeight(f))};
}

// Each label is read from the profile section GszAppName into a buffer of kLabelSize.
std::array<std::string, 8> ReadButtonLabels() {
  std::array<std::string, 8> labels;
  for (size_t code = 0; code < labels.size(); ++code) {
    char buf[kLabelSize];
    plat::GetPrivateProfileString(GszAppName, kLabelKeys[code].key, kLabelKeys[code].fallback, buf, sizeof buf,
                                  GszProfile);
    labels[code] = buf;
  }
  return labels;
}

// A bad button index or a code outside RUNNER_BLANK..RUNNER_POINT is ignored. The text is
// rewritten only when the code changes; a blank code leaves "F&n-". The button is enabled exactly
// when it has a target.
void BindButton(RunnerRec* r, int button, HWND target, int code) {
  if (!ValidButton(button) || code < RUNNER_BLANK || code > RUNNER_POINT) return;
  r->button_target[button] = target;
  HWND control = ButtonWindow(r, button);
  if (r->button_code[button] != code) {
    r->button_code[button] = code;
    char text[32];
    std::snprintf(text, sizeof text, "F&%d-%s", button + 1, code ? Host(r).labels[size_t(code)].c_str() : "");
    plat::SetWindowText(control, text);
  }
  plat::EnableWindow(control, target != 0);
}

// F1 to F4 carry the ids of buttons 0 to 3, so Command clicks them, and F5 focuses the selector.
// The Ctrl keys carry main window commands, which Command posts on. The table is built once.
const plat::AcceleratorTable& RunnerAccelerators() {
  using namespace shell;
  static const plat::AcceleratorTable table({
      {FVIRTKEY, VK_F1, kFirstButtonId},
      {FVIRTKEY, VK_F2, kFirstButtonId + 1},
      {FVIRTKEY, VK_F3, kFirstButtonId + 2},
      {FVIRTKEY, VK_F4, kFirstButtonId + 3},
      {FVIRTKEY, VK_F5, kSelectorId},
      {FVIRTKEY | FCONTROL, 'N', kCmdNamedScript},
      {FVIRTKEY | FCONTROL, 'L', kCmdStartAnalysis},
      {FVIRTKEY | FCONTROL, 'O', kCmdOpen},
      {FVIRTKEY | FCONTROL, 'P', kCmdPrint},
      {FVIRTKEY | FCONTROL, VK_F7, kCmdToggle},
  });
  return table;
}

}  // namespace tvx

// ---- the runner calls for the window's texts and buttons ----
// Any thread: the controls' procedures run on the runner thread, and a
// binding is carried there as one message, so the record's button fields
// are only ever touched there.

namespace {
using namespace tvx;

// The status bar is looked up by its control id; a window without one yields 0.
HWND StatusBar(HWND runner_window) { return plat::GetDlgItem(runner_window, runner::kStatusBarId); }

// A null text clears the part.
void SetPart(HWND runner_window, int part, const char* text) {
  if (HWND bar = StatusBar(runner_window)) plat::SendMessage(bar, SB_SETTEXT, WPARAM(part), LPARAM(text ? text : ""));
}

void SetIcon(HWND bar, int part, HICON icon) { plat::SendMessage(bar, SB_SETICON, WPARAM(part), LPARAM(icon)); }

// The record stored in GWLP_USERDATA, or null.
const RunnerRec* ConstRecord(HWND runner_window) {
  return reinterpret_cast<const RunnerRec*>(plat::GetWindowLongPtr(runner_window, GWLP_USERDATA));
}
}  // namespace

extern "C" {

// The caption is "name - text"; a null text leaves only "name - ".
void RunnerSetCaption(HWND runner_window, const char* text) {
  const RunnerRec* r = ConstRecord(runner_window);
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

// Gives 0 when there is no bar, no part or no buffer, or when the text is longer than length;
// otherwise it copies the text and gives its length.
int RunnerGetStatus(HWND runner_window, char* buffer, int length) {
  auto state = plat::StatusBarSnapshot(StatusBar(runner_window));
  if (!state || state->parts.empty() || !buffer || length < 0) return 0;
  const std::string& text = state->parts[0].text;
  if (text.size() > size_t(length)) return 0;
  plat::CopyOut(text, buffer, size_t(length) + 1);
  return int(text.size());
}

// Parts 1 to 3 show icons for conditions 1, 2 and 4. The result is 1 when any condition holds.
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

// The binding lives on the caller's stack. SendMessage waits until BindButton has run on the
// runner thread, so the pointer stays valid until then.
void RunnerButtonEnable(HWND runner_window, int button, HWND target, int code) {
  ButtonBinding b{target, code};
  plat::SendMessage(runner_window, runner::kBindButton, WPARAM(button), reinterpret_cast<LPARAM>(&b));
}

}  // extern "C"
