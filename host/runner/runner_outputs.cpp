/*
 * Runs the runner window's output panes on the runner thread. A combo-box selector lists ACTIVE,
 * STDOUT and each curve window, and each entry's item data holds either a window handle or the
 * ACTIVE marker. InitOutputs must run first to fill the selector and to set shown_output,
 * active_output and next_control_id. The curve and STDOUT functions then keep the selector, those
 * fields and the visible window in step. The exported C calls pack their arguments and send them
 * to the runner window as one message, so the work happens on the thread that owns it.
 */
#include "host/runner/runner_outputs.h"

#include <cstring>
#include <string>

#include "host/config/shell_link.h"
#include "host/runner/runner_window.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "platform/window.h"

namespace tvx {

namespace {
using namespace runner;
// Item data of the ACTIVE entry, told apart from the window handle that every other entry carries.
constexpr LPARAM kActiveEntry = -1;
// Must match the class name registered at program start, or CreateWindowEx fails and
// AddCurveWindow returns 0.
constexpr const char* kCurveClass = "VEX_CURVE";

HWND Selector(RunnerRec* r) { return plat::GetDlgItem(r->window, kSelectorId); }

// True only when something is selected and it is ACTIVE; changing active_output changes the view
// only in that case.
bool ActiveSelected(RunnerRec* r) {
  HWND s = Selector(r);
  LRESULT i = plat::SendMessage(s, CB_GETCURSEL, 0, 0);
  return i != CB_ERR && plat::SendMessage(s, CB_GETITEMDATA, WPARAM(i), 0) == kActiveEntry;
}

// Swaps the visible pane: the old one is hidden, and the new one is shown only if it is still a
// window, otherwise nothing is shown and shown_output becomes 0. The menus are refreshed even when
// nothing changed.
void ShowOutput(RunnerRec* r, HWND output) {
  if (r->shown_output != output) {
    if (r->shown_output) plat::ShowWindow(r->shown_output, SW_HIDE);
    r->shown_output = plat::IsWindow(output) ? output : 0;
    if (r->shown_output) plat::ShowWindow(r->shown_output, SW_SHOW);
  }
  plat::PostMessage(GhMainWnd, shell::kUpdateMenus, 0, 0);
}

// RUNNER_DEFAULT takes the output area's value: x = RUNNER_DEFAULT with area.left = 10 gives 10.
int Coordinate(int value, int fallback) { return value == RUNNER_DEFAULT ? fallback : value; }
}  // namespace

HWND StdoutWindow(RunnerRec* r) { return plat::GetDlgItem(r->window, kStdoutId); }

// STDOUT gets an entry only when the dialog has that child; otherwise active_output and
// shown_output stay 0. Curve control ids start right after kStdoutId.
void InitOutputs(RunnerRec* r) {
  HWND s = Selector(r);
  LRESULT i = plat::SendMessage(s, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("ACTIVE"));
  plat::SendMessage(s, CB_SETITEMDATA, WPARAM(i), kActiveEntry);
  plat::SendMessage(s, CB_SETCURSEL, WPARAM(i), 0);
  HWND out = StdoutWindow(r);
  if (out) {
    i = plat::SendMessage(s, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("STDOUT"));
    plat::SendMessage(s, CB_SETITEMDATA, WPARAM(i), LPARAM(out));
  }
  r->active_output = out;
  r->shown_output = out;
  r->next_control_id = kStdoutId + 1;
}

// ACTIVE is resolved to whatever active_output is at the moment the user picks it.
void SelectorChanged(RunnerRec* r) {
  HWND s = Selector(r);
  LRESULT i = plat::SendMessage(s, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return;
  LRESULT data = plat::SendMessage(s, CB_GETITEMDATA, WPARAM(i), 0);
  ShowOutput(r, data == kActiveEntry ? r->active_output : HWND(data));
}

// A width of RUNNER_DEFAULT over an area from 0 to 400 gives 400. The window is always a child,
// but it is not shown here. A control id is used up only when creation succeeds.
HWND AddCurveWindow(RunnerRec* r, const CurveRequest& q) {
  RECT area = RunnerOutputArea(r->window);
  int id = int(r->next_control_id);
  HWND w = plat::CreateWindowEx(0, kCurveClass, q.name, q.style | WS_CHILD, Coordinate(q.x, area.left),
                                Coordinate(q.y, area.top), Coordinate(q.width, area.right - area.left),
                                Coordinate(q.height, area.bottom - area.top), r->window, id, q.param);
  if (!w) return 0;
  // The caller's procedure replaces the class procedure only after creation, so the messages sent
  // during CreateWindowEx go to the class procedure.
  if (q.proc) plat::SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(q.proc));
  HWND s = Selector(r);
  LRESULT i = plat::SendMessage(s, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(q.name ? q.name : ""));
  plat::SendMessage(s, CB_SETITEMDATA, WPARAM(i), LPARAM(w));
  ++r->next_control_id;
  plat::PostMessage(r->window, kCurveCreated, 0, 0);
  return w;
}

// An entry is removed only when both its handle and its text match the request; only the first
// such entry is removed.
void DeleteCurveWindow(RunnerRec* r, const CurveRequest& q) {
  HWND s = Selector(r);
  LRESULT n = plat::SendMessage(s, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    if (plat::SendMessage(s, CB_GETITEMDATA, WPARAM(i), 0) != LPARAM(q.curve)) continue;
    LRESULT len = plat::SendMessage(s, CB_GETLBTEXTLEN, WPARAM(i), 0);
    // One byte more than the reported length leaves room for the terminator CB_GETLBTEXT writes.
    std::string text(size_t(len) + 1, '\0');
    plat::SendMessage(s, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
    if (std::strcmp(text.c_str(), q.name ? q.name : "") != 0) continue;
    plat::SendMessage(s, CB_DELETESTRING, WPARAM(i), 0);
    break;
  }
  // The curve is told even when no selector entry matched.
  plat::SendMessage(q.curve, RUNNER_WM_CURVE_DELETED, 0, 0);
  // Nothing is shown in its place unless the ACTIVE fallback below shows STDOUT.
  if (r->shown_output == q.curve) r->shown_output = 0;
  // ACTIVE must not stand for a window that is gone: it falls back to STDOUT.
  if (r->active_output == q.curve) {
    r->active_output = StdoutWindow(r);
    if (ActiveSelected(r)) ShowOutput(r, r->active_output);
  }
  plat::PostMessage(GhMainWnd, shell::kUpdateMenus, 0, 0);
}

void ActivateOutput(RunnerRec* r, HWND output) {
  r->active_output = output;
  if (ActiveSelected(r)) ShowOutput(r, output);
}

// Scrolls STDOUT to its last line or to its first: with 5 lines and to_end, the top index is 4;
// with no lines it is 0.
void StdoutActivate(RunnerRec* r, bool to_end) {
  HWND out = StdoutWindow(r);
  if (!out) return;
  ActivateOutput(r, out);
  LRESULT count = plat::SendMessage(out, LB_GETCOUNT, 0, 0);
  plat::SendMessage(out, LB_SETTOPINDEX, WPARAM(to_end && count > 0 ? count - 1 : 0), 0);
}

void StdoutAppend(RunnerRec* r, const char* text) {
  HWND out = StdoutWindow(r);
  if (!out) return;
  LRESULT i = plat::SendMessage(out, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  // A negative index means the line was not added, so there is nothing to scroll to.
  if (i >= 0) plat::SendMessage(out, LB_SETTOPINDEX, WPARAM(i), 0);
}

void StdoutReset(RunnerRec* r) {
  if (HWND out = StdoutWindow(r)) plat::SendMessage(out, LB_RESETCONTENT, 0, 0);
}

// Ticks only a shown curve window, never STDOUT, and passes kRefreshTimer as wParam.
void RefreshShownCurve(RunnerRec* r) {
  HWND shown = r->shown_output;
  if (shown && shown != StdoutWindow(r) && plat::IsWindow(shown))
    plat::SendMessage(shown, RUNNER_WM_CURVE_TICK, kRefreshTimer, 0);
}

// A null record or a missing class name gives 0 without trying to create anything.
HWND CreateForCaller(const RunnerCreateRecord* rec) {
  if (!rec || !rec->class_name) return 0;
  return plat::CreateWindowEx(0, rec->class_name, rec->title, rec->style, rec->x, rec->y, rec->width, rec->height,
                              rec->parent, rec->menu_or_id, rec->param);
}

}  // namespace tvx

// The runner calls for curve windows. Any thread: each is carried to the
// runner thread as one message, so the record's output fields are only ever
// touched there.
extern "C" {

// The request lives on the caller's stack; SendMessage waits until the runner thread has handled
// it, so the pointer stays valid. The result carries the new window's handle, or 0.
HWND RunnerCreateCurveWindow(HWND runner_window, WNDPROC proc, const char* name, DWORD style, int x, int y,
                             int width, int height, void* param) {
  tvx::CurveRequest q{proc, name, style, x, y, width, height, param, 0};
  return HWND(tvx::plat::SendMessage(runner_window, tvx::runner::kCurveAdd, 0, reinterpret_cast<LPARAM>(&q)));
}

// The name must equal the selector text of the curve's entry for that entry to be removed.
void RunnerDeleteCurveWindow(HWND runner_window, const char* name, HWND curve) {
  tvx::CurveRequest q{nullptr, name, 0, 0, 0, 0, 0, nullptr, curve};
  tvx::plat::SendMessage(runner_window, tvx::runner::kCurveDelete, 0, reinterpret_cast<LPARAM>(&q));
}

// The curve's handle travels in wParam rather than in a request record.
void RunnerActivateCurve(HWND runner_window, HWND curve) {
  tvx::plat::SendMessage(runner_window, tvx::runner::kCurveActivate, WPARAM(curve), 0);
}

}  // extern "C"
