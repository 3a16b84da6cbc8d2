// The runner window (class "Runner"): an MDI child of the main window that
// belongs to its runner thread; its GWLP_USERDATA is the runner record. One
// row of controls (the four function-key buttons, the F5 label and the
// output selector), the headline below it, the output area and the status
// bar. Runner thread only, unless a function says otherwise: the record's
// button fields are its state.
#pragma once
#include <array>
#include <string>

#include "platform/accelerator.h"
#include "tarvix/runner.h"
#include "tarvix/runner_window.h"
#include "tarvix/wintypes.h"

namespace tvx {

inline constexpr const char* kRunnerClass = "Runner";
inline constexpr const char* kRunnerStaticClass = "VEX_STATIC";  // our copy of "Static"

// The runner window's own messages (those other layers send are in
// tarvix/runner_window.h). Every number in one list.
namespace runner {

enum : UINT {
  kButton = RUNNER_WM_BUTTON,           // wParam: code; 3 closes the window
  kStartScript = WM_USER + 14,
  kCreateWindow = RUNNER_WM_CREATE_WINDOW,
  kScriptEnded = WM_USER + 16,          // wParam: the script thread's id
  kAbort = WM_USER + 17,
  kStdoutLine = WM_USER + 19,           // lParam: text
  kStdoutReset = WM_USER + 21,
  kActivate = WM_USER + 100,            // the runner became the active child
  kEndRunner = WM_USER + 102,
  kPrintKind = RUNNER_WM_PRINT_KIND,
  kPrint = RUNNER_WM_PRINT,             // lParam: PrintJobRequest*, freed by the runner
  kCurveCreated = WM_USER + 116,
  kForward = RUNNER_WM_FORWARD,
  kWaitBind = WM_USER + 124,            // to a wait window: bind F2 to yourself
  // Our own: the runner calls of other threads, carried to the runner thread.
  kBindButton = WM_USER + 130,          // wParam: button, lParam: ButtonBinding*
  kStdoutActivate = WM_USER + 131,      // wParam: scroll to the end
  kCurveAdd = WM_USER + 132,            // lParam: CurveRequest*; returns the window
  kCurveDelete = WM_USER + 133,         // lParam: CurveRequest*
  kCurveActivate = WM_USER + 134,       // wParam: the curve window
};

// Control identifiers of the runner window.
enum : int {
  kFirstButtonId = 369,  // F1..F4: 369..372
  kHeadlineId = 373,
  kSelectorId = 374,
  kSelectorLabelId = 375,
  kStdoutId = 376,       // the first output window; curve windows follow
  kStatusBarId = 69,
};

inline constexpr int kButtons = 4;
inline constexpr uintptr_t kRefreshTimer = 1;
inline constexpr UINT kRefreshMs = 250;

// Status icons (resources) of the three overload conditions.
inline constexpr HICON kOverloadIcons[3] = {117, 118, 119};

}  // namespace runner

LRESULT RunnerWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Runner thread: makes the window for a compiled script and has it start
// the script; false after reporting a failure.
bool OpenRunnerWindow(RunnerRec* r);

// ---- layout ----
// Sizes come from the average character width and the text height of the
// screen font.

struct ScreenFont {
  int w;  // average character width
  int h;  // text height
  int Row() const { return h * 14 / 8; }
};
ScreenFont RunnerScreenFont();

// The area output windows fill: below the row and the headline, down to the
// status bar.
RECT RunnerOutputArea(HWND window);

// ---- buttons ----
// Each of the four is bound to a target window and a code, and labelled
// from the INI file.

// Any thread. Section Tarvix of "KORVEL.INI": Blank, Pause, Cont, Abort,
// Skip, Advance, View, Point; at most 9 characters each.
std::array<std::string, 8> ReadButtonLabels();

struct ButtonBinding {
  HWND target;
  int code;
};

void BindButton(RunnerRec* r, int button, HWND target, int code);

// The "Runner" accelerator table: F1..F4 press the runner's buttons, F5
// focuses the output selector, and a few control keys reach the main
// window's commands. Immutable, shared by all runner threads.
const plat::AcceleratorTable& RunnerAccelerators();

}  // namespace tvx
