#include "host/runner/runner_window.h"

#include "host/runner/runner_abort.h"
#include "host/runner/runner_accelerators.h"
#include "host/runner/runner_buttons.h"
#include "host/runner/runner_end.h"
#include "host/runner/runner_host.h"
#include "host/runner/runner_layout.h"
#include "host/runner/runner_messages.h"
#include "host/runner/runner_outputs.h"
#include "host/runner/script_thread.h"
#include "host/runner/stdout_print.h"
#include "host/shell/main_menu.h"
#include "host/shell/main_window.h"
#include "host/shell/shell_messages.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace tvx {

namespace {
using namespace runner;

RunnerRec* Record(HWND w) { return reinterpret_cast<RunnerRec*>(plat::GetWindowLongPtr(w, GWLP_USERDATA)); }

// The runner is the active child: the main menu and keys become the runner's.
void SetMainMenu(RunnerRec* r) {
  using namespace shell;
  for (WORD c : {kCmdSave, kCmdSaveAs, kCmdCurrentScript, kCmdTestScript}) SetMenuItemEnabled(c, false);
  SetMenuItemEnabled(kCmdPrint, r->shown_output != 0);
  SetMenuAccelerators(&RunnerAccelerators());
}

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
  if (!GhMainWnd || !plat::PostMessage(GhMainWnd, shell::kRunnerCloseRequest, r->window, 0)) AbortRunner(r);
}

LRESULT ForwardToShown(RunnerRec* r, UINT m, WPARAM wp, LPARAM lp) {
  return r->shown_output ? plat::SendMessage(r->shown_output, m, wp, lp) : 0;
}

LRESULT Print(RunnerRec* r, LPARAM lp) {
  auto* job = reinterpret_cast<PrintJobRequest*>(lp);
  ForwardToShown(r, kPrint, 0, lp);
  delete job;
  return 0;
}

LRESULT Create(HWND w, RunnerRec* r, const CREATESTRUCT* cs) {
  CreateRunnerControls(w, cs->cx, cs->cy);
  InitOutputs(r);
  if (HWND out = StdoutWindow(r)) SubclassStdoutForPrinting(out);
  plat::SetTimer(w, kRefreshTimer, kRefreshMs, nullptr);
  return 0;
}

LRESULT Runner(HWND w, RunnerRec* r, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE: return Create(w, r, reinterpret_cast<const CREATESTRUCT*>(lp));
    case WM_SIZE: LayoutRunnerControls(w, LOWORD(lp), HIWORD(lp)); return 0;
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

bool ActiveChildMaximised() {
  auto info = plat::GetWindowInfo(ActiveChild());
  return info && (info->style & WS_MAXIMIZE);
}
}  // namespace

LRESULT RunnerWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    auto* r = static_cast<RunnerRec*>(reinterpret_cast<const CREATESTRUCT*>(lp)->lpCreateParams);
    plat::SetWindowLongPtr(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(r));
    r->window = w;
  }
  RunnerRec* r = Record(w);
  return r ? Runner(w, r, m, wp, lp) : plat::DefWindowProc(w, m, wp, lp);
}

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

}  // namespace tvx
