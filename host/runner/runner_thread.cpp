#include "host/runner/runner_thread.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "host/config/shell_link.h"
#include "host/runner/runner_record.h"
#include "host/runner/runner_window.h"
#include "host/runner/wait_window.h"
#include "host/script/compiler/compile.h"
#include "host/script/interpreter/interpreter.h"
#include "host/script/values/heap.h"
#include "platform/accelerator.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/modal_loop.h"
#include "platform/send_message.h"
#include "platform/thread.h"
#include "platform/wait.h"
#include "platform/window.h"
#include "tarvix/native.h"
#include "tarvix/runner_window.h"

namespace tvx {

namespace {
using namespace runner;

// A box that cannot be shown is not worth more than the box.
void Box(HWND owner, const char* text, const char* caption) noexcept {
  try {
    plat::MessageBox(owner, text, caption, plat::MB_ICONERROR | plat::MB_OK);
  } catch (...) {
  }
}

void SetOutcome(RunnerRec* r, void (*f)(RunnerOutcome::State&)) {
  if (auto& o = Host(r).outcome) o->Update(f);
}

// ---- failures ----

// What the exception being handled says, in the system's words. Only
// called inside a handler.
void DescribeFault(char* text, size_t size) {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    std::snprintf(text, size, "Unable to allocate memory");
  } catch (const std::exception& e) {
    std::snprintf(text, size, "Unexpected failure: %s", e.what());
  } catch (...) {
    std::snprintf(text, size, "Unexpected failure");
  }
}

// A failure caught on the runner thread, told once: what follows from it is
// the same runner ending.
void ReportFault(RunnerRec* r) noexcept {
  char why[TVX_MSG_SIZE];
  DescribeFault(why, sizeof why);
  if (Host(r).faults++ > 0) return;
  const char* slash = std::strrchr(r->script_path, '/');
  char text[TVX_MAX_PATH + TVX_MSG_SIZE + 32];
  std::snprintf(text, sizeof text, "%s: %s; the runner ends.", slash ? slash + 1 : r->script_path, why);
  Box(r->parent, text, "Runner Error");
}

// A window procedure of the runner thread failed: the runner can no longer
// be trusted with its script, which is aborted, and the runner ends as an
// aborted one does. With no script left it ends at once; a failure while it
// ends leaves only the end of its message loop.
void EndAfterFault(RunnerRec* r) noexcept {
  try {
    if (!Host(r).interps.empty()) return AbortRunner(r);
    if (Host(r).faults < 2 && plat::IsWindow(r->window) && plat::PostMessage(r->window, kEndRunner, 0, 0)) return;
  } catch (...) {
    if (!Host(r).interps.empty()) return;  // the script's end still comes
  }
  plat::PostQuitMessage(0);
}

// ---- the script thread ----

// A C++ exception from a native has left the interpreter's frames, and with
// them the run's error exit. One set here takes its place, so the failure
// ends the run as a run-time error does: the same message box, the result
// FALSE, and an abort that came first wins.
void RunInterpreter(InterpRec* ip) {
  char failure[TVX_MSG_SIZE];
  try {
    InterpRun();
    return;
  } catch (...) {
    DescribeFault(failure, sizeof failure);
  }
  ip->in_native = 0;
  if (setjmp(ip->error_exit) == 0) RunError("%s", failure);
}

// The interpreter thread. The runner's data ends with its script, so the
// heap goes here; the runner thread learns of the end from its queue, which
// it must, whatever failed.
DWORD ScriptThreadMain(RunnerRec* r, InterpRec* ip) {
  TvxSetCurrentRunner(r);
  TvxSetCurrentInterp(ip);
  HeapBindThreadCache(r->heap);
  bool failed = false;
  try {
    RunInterpreter(ip);
  } catch (...) {
    failed = true;  // even the failure's message box failed
  }
  try {
    // The interpreter reads the abort flag at calls, sends and loops; one
    // that came during the script's last native call still makes an abort.
    if ((failed || RunnerAborted(r)) && ip->result_slot) BoolSet(ip->result_slot, 0);
    r->final_result = InterpFinish(ip);
    if (HWND dialog = InterpModalDialog(ip)) plat::EndModalLoop(dialog, plat::IDCANCEL);
    if (HWND wait = InterpWaitWindow(ip)) plat::PostMessage(wait, WM_CLOSE, 0, 0);
  } catch (...) {
    // An object's destroy function failed; the heap's end sweeps the rest.
  }
  try {
    ChHeapDestroy(r);
  } catch (...) {
    // The heap stays, and the runner's end tries again on its own thread.
  }
  TvxSetCurrentInterp(nullptr);
  TvxSetCurrentRunner(nullptr);
  plat::PostMessage(r->window, kScriptEnded, plat::GetCurrentThreadId(), 0);
  return 0;
}

void Fail(RunnerRec* r) { plat::PostMessage(r->window, kEndRunner, 0, 0); }

// ---- the runner thread ----

bool IsKey(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_SYSCHAR; }

// Keys that reach this thread are meant for this runner. A failure inside a
// window procedure (ours, a library's curve window, a send served while
// waiting) leaves the loop running, so that the runner still ends in order.
void MessageLoop(RunnerRec* r) {
  for (;;) {
    try {
      MSG msg;
      while (plat::GetMessage(&msg, 0, 0, 0) > 0) {
        if (IsKey(msg.message) && plat::TranslateAccelerator(r->window, RunnerAccelerators(), msg)) continue;
        plat::DispatchMessage(&msg);
      }
      return;
    } catch (...) {
      ReportFault(r);
      EndAfterFault(r);
    }
  }
}

// No window may outlive the record it points to. (A handle that is gone may
// name another window by now.)
void DropWindow(RunnerRec* r) {
  HWND w = r->window;
  if (!plat::IsWindow(w) || plat::GetWindowLongPtr(w, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(r)) return;
  plat::DestroyWindow(w);
  if (GhMainWnd) plat::SendMessage(GhMainWnd, shell::kRunnerGone, w, 0);
}

// Main's arguments go into the heap beside the compiled script. A set that
// cannot fit is refused here, with its reason, rather than at the script's
// first line; only a heap too broken up for a set that fits fails there.
bool ArgumentsFit(RunnerRec* r) {
  size_t need = Host(r).argument_bytes;
  uint32_t left = HeapStatistics(r->heap).free_bytes;
  if (need <= left) return true;
  char text[TVX_MAX_PATH + 160];
  std::snprintf(text, sizeof text,
                "Unable to run script %s: its arguments take %zu bytes, more than the %u bytes left in the "
                "script's memory.",
                r->script_path, need, unsigned(left));
  Box(r->parent, text, "Runner Error");
  return false;
}

// The runner's life between its start and its end: heap, compilation, and
// the window with its script, or the test's report.
void Run(RunnerRec* r) {
  if (!ChHeapInit(r)) {
    Box(r->parent, "Failure creating image.", "Error");
  } else if (ScriptCompile(0)) {
    SetOutcome(r, [](RunnerOutcome::State& s) { s.compiled = true; });
    if (!r->show) {
      plat::MessageBox(r->parent, "Script tested OK.", "Script Test", plat::MB_OK);
    } else if (ArgumentsFit(r) && OpenRunnerWindow(r)) {
      MessageLoop(r);  // the end of the runner (RUNNER end message) finishes it
      DropWindow(r);
      return;
    }
  }
  FinishRunner(r);
}

// The runner thread's last act: the record goes and the runner is no longer
// live.
void Leave(RunnerRec* r, DWORD id) {
  if (!Host(r).interps.empty()) Box(0, "ERROR", "InterpList not empty!");
  bool listed = RunnerListRemove(id);  // first: the list hands the record to other threads
  std::shared_ptr<RunnerOutcome> outcome = Host(r).outcome;
  FreeRunnerRecord(r);
  TvxSetCurrentRunner(nullptr);
  RunnerCountEnded();
  if (!listed) Box(0, "Runner list not accessible.", "Runner Error");
  if (GhMainWnd) plat::PostMessage(GhMainWnd, shell::kUpdateMenus, 0, 0);
  if (outcome) outcome->Update([](RunnerOutcome::State& s) { s.ended = true; });
}
}  // namespace

DWORD RunnerThreadMain(RunnerRec* r) {
  DWORD id = plat::GetCurrentThreadId();
  TvxSetCurrentRunner(r);
  TvxSetCurrentInterp(nullptr);
  if (RunnerListAdd(id, r)) {
    // Here no script thread exists yet, or any more: the loop keeps its own
    // failures.
    try {
      Run(r);
    } catch (...) {
      ReportFault(r);
      try {
        DropWindow(r);
        FinishRunner(r);
      } catch (...) {
        // The runner ends all the same.
      }
    }
  }
  try {
    Leave(r, id);
  } catch (...) {
    // Only telling the others can fail here, after the record is gone.
  }
  return 0;
}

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

void StartScript(RunnerRec* r) {
  BindButton(r, 0, r->window, RUNNER_ABORT);
  for (int b = 1; b < kButtons; ++b) BindButton(r, b, 0, RUNNER_BLANK);
  InterpRec* ip = InterpNew(r, "Main");
  if (!ip) {
    Box(r->window, "Script Thread Info", "Heap Exhaustion");
    return Fail(r);
  }
  DWORD id = 0;
  HANDLE thread = plat::CreateThread([r, ip] { return ScriptThreadMain(r, ip); }, CREATE_SUSPENDED, &id);
  if (!thread) {
    Box(r->window, "Failure launching thread.", "Script Error");
    InterpDelete(ip);
    return Fail(r);
  }
  ip->thread = thread;
  ip->thread_id = id;
  Host(r).interps.push_back(ip);
  if (auto& o = Host(r).outcome) o->Update([id](RunnerOutcome::State& s) { s.script_thread = id; });
  plat::ResumeThread(thread);
}

void ScriptThreadEnded(RunnerRec* r, DWORD thread_id) {
  auto& interps = Host(r).interps;
  auto it = std::find_if(interps.begin(), interps.end(), [&](InterpRec* ip) { return ip->thread_id == thread_id; });
  if (it == interps.end()) {
    Box(r->window, "Thread Data not found!", "Thread return");
    return;
  }
  InterpRec* ip = *it;
  if (interps.size() == 1) {
    r->last_result = RunnerAborted(r) ? Evalue{} : ip->value;
    plat::PostMessage(r->window, kEndRunner, 0, 0);
  }
  interps.erase(it);
  DropWaitWindows(r->window, ip);
  plat::WaitAndServe(ip->thread, INFINITE);
  plat::CloseHandle(ip->thread);
  InterpDelete(ip);
}

void AbortRunner(RunnerRec* r) {
  // Sequentially consistent: a script thread that records a wait window
  // after this store sees the flag, and one that recorded it before has its
  // window found below.
  __atomic_store_n(&r->abort_flag, 1, __ATOMIC_SEQ_CST);
  if (HWND experiment = RunnerExperiment(r)) plat::SendMessage(experiment, RUNNER_WM_ABORT_EXPERIMENT, 0, 0);
  for (InterpRec* ip : Host(r).interps) {
    if (HWND dialog = InterpModalDialog(ip)) plat::EndModalLoop(dialog, plat::IDCANCEL);
    if (HWND wait = InterpWaitWindow(ip)) plat::SendMessage(wait, WM_CLOSE, 0, 0);
    plat::AlertThread(ip->thread_id);
  }
}

void EndRunner(RunnerRec* r) {
  HWND w = r->window;
  plat::SetFocus(w);
  for (int b = 0; b < kButtons; ++b) BindButton(r, b, 0, RUNNER_BLANK);
  FinishRunner(r);
  if (auto info = plat::GetWindowInfo(w); info && (info->style & WS_MINIMIZE)) plat::ShowWindow(w, SW_RESTORE);
  if (HWND status = plat::GetDlgItem(w, kStatusBarId)) plat::DestroyWindow(status);
  plat::DestroyWindow(w);
  if (GhMainWnd) plat::SendMessage(GhMainWnd, shell::kRunnerGone, w, 0);
  plat::PostQuitMessage(0);
}

}  // namespace tvx
