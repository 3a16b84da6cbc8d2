#include "host/runner/runner_thread.h"

#include "host/runner/runner_accelerators.h"
#include "host/runner/runner_host.h"
#include "host/runner/runner_list.h"
#include "host/runner/runner_record.h"
#include "host/runner/runner_window.h"
#include "host/script/compile.h"
#include "host/script/heap.h"
#include "host/shell/main_window.h"
#include "host/shell/shell_messages.h"
#include "platform/accelerator.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "tarvix/runner_window.h"

namespace tvx {

namespace {
void Box(HWND owner, const char* text, const char* caption) {
  plat::MessageBox(owner, text, caption, plat::MB_ICONERROR | plat::MB_OK);
}

bool IsKey(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_SYSCHAR; }

// Keys that reach this thread are meant for this runner.
void MessageLoop(RunnerRec* r) {
  MSG msg;
  while (plat::GetMessage(&msg, 0, 0, 0) > 0) {
    if (IsKey(msg.message) && plat::TranslateAccelerator(r->window, RunnerAccelerators(), msg)) continue;
    plat::DispatchMessage(&msg);
  }
}

void SetOutcome(RunnerRec* r, void (*f)(RunnerOutcome::State&)) {
  if (auto& o = Host(r).outcome) o->Update(f);
}

// Steps 2 to 5: the runner's life between its start and its end.
void Run(RunnerRec* r) {
  if (!ChHeapInit(r)) {
    Box(r->parent, "Failure creating image.", "Error");
  } else if (ScriptCompile(0)) {
    SetOutcome(r, [](RunnerOutcome::State& s) { s.compiled = true; });
    if (!r->show) {
      plat::MessageBox(r->parent, "Script tested OK.", "Script Test", plat::MB_OK);
    } else if (OpenRunnerWindow(r)) {
      MessageLoop(r);  // the end of the runner (RUNNER end message) finishes it
      return;
    }
  }
  FinishRunner(r);
}

// Step 6.
void Leave(RunnerRec* r, DWORD id) {
  if (!Host(r).interps.empty()) Box(0, "ERROR", "InterpList not empty!");
  std::shared_ptr<RunnerOutcome> outcome = Host(r).outcome;
  FreeRunnerRecord(r);
  TvxSetCurrentRunner(nullptr);
  RunnerCountEnded();
  if (!RunnerListRemove(id)) Box(0, "Runner list not accessible.", "Runner Error");
  if (GhMainWnd) plat::PostMessage(GhMainWnd, shell::kUpdateMenus, 0, 0);
  if (outcome) outcome->Update([](RunnerOutcome::State& s) { s.ended = true; });
}
}  // namespace

void FinishRunner(RunnerRec* r) {
  RunnerHost& h = Host(r);
  if (h.finished) return;
  h.finished = true;
  if (r->heap) ChHeapDestroy(r);
  Evalue result = r->final_result;
  if (plat::IsWindow(r->parent))
    plat::PostMessage(r->parent, RUNNER_WM_CHILD_ENDED, result.type, LPARAM(result.p.u));
  if (h.outcome) h.outcome->Update([result](RunnerOutcome::State& s) { s.final_result = result; });
}

DWORD RunnerThreadMain(RunnerRec* r) {
  DWORD id = plat::GetCurrentThreadId();
  TvxSetCurrentRunner(r);
  TvxSetCurrentInterp(nullptr);
  if (RunnerListAdd(id)) Run(r);
  Leave(r, id);
  return 0;
}

}  // namespace tvx
