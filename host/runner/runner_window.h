// The runner window (class "Runner"): an MDI child of the main window that
// belongs to its runner thread. Its GWLP_USERDATA is the runner record.
#pragma once
#include "tarvix/runner.h"
#include "tarvix/wintypes.h"

namespace tvx {

inline constexpr const char* kRunnerClass = "Runner";

LRESULT RunnerWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Runner thread: makes the window for a compiled script (step 4 of the
// runner thread); false after reporting a failure.
bool OpenRunnerWindow(RunnerRec* r);

}  // namespace tvx
