// The runner window's own messages (those other layers send are in
// tarvix/runner_window.h). Every number in one list.
#pragma once
#include "tarvix/runner_window.h"

namespace tvx::runner {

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

}  // namespace tvx::runner
