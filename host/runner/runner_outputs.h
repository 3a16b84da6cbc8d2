// The runner's output windows: the STDOUT text list and the curve windows,
// the selector that chooses which one is shown (its entry ACTIVE stands for
// the active output window), and the refresh tick of the shown curve.
// Runner thread only: the record's shown_output, active_output and
// next_control_id are its state.
#pragma once
#include "tarvix/runner_window.h"

namespace tvx {

struct CurveRequest {
  WNDPROC proc;
  const char* name;
  DWORD style;
  int x, y, width, height;
  void* param;
  HWND curve;  // for delete
};

HWND StdoutWindow(RunnerRec* r);
// Fills the selector (ACTIVE, STDOUT), selects ACTIVE and shows STDOUT.
void InitOutputs(RunnerRec* r);
void SelectorChanged(RunnerRec* r);
HWND AddCurveWindow(RunnerRec* r, const CurveRequest& q);
void DeleteCurveWindow(RunnerRec* r, const CurveRequest& q);
void ActivateOutput(RunnerRec* r, HWND output);
void StdoutActivate(RunnerRec* r, bool to_end);
void StdoutAppend(RunnerRec* r, const char* text);
void StdoutReset(RunnerRec* r);
void RefreshShownCurve(RunnerRec* r);
// A window made on the runner thread for any thread (RUNNER_WM_CREATE_WINDOW).
HWND CreateForCaller(const RunnerCreateRecord* rec);

}  // namespace tvx
