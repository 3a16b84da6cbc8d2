#include "host/runner/script_thread.h"

#include <algorithm>

#include "host/runner/runner_buttons.h"
#include "host/runner/runner_host.h"
#include "host/runner/runner_messages.h"
#include "host/script/heap.h"
#include "host/script/interpreter.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/modal_loop.h"
#include "platform/send_message.h"
#include "platform/thread.h"
#include "platform/wait.h"
#include "platform/window.h"

namespace tvx {

namespace {
using namespace runner;

void Box(HWND owner, const char* text, const char* caption) {
  plat::MessageBox(owner, text, caption, plat::MB_ICONERROR | plat::MB_OK);
}

// The interpreter thread. The runner's data ends with its script, so the
// heap goes here; the runner thread learns of the end from its queue.
DWORD ScriptThreadMain(RunnerRec* r, InterpRec* ip) {
  TvxSetCurrentRunner(r);
  TvxSetCurrentInterp(ip);
  HeapBindThreadCache(r->heap);
  InterpRun();
  // The interpreter reads the abort flag at calls, sends and loops; one
  // that came during the script's last native call still makes an abort.
  if (RunnerAborted(r) && ip->result_slot) BoolSet(ip->result_slot, 0);
  r->final_result = InterpFinish(ip);
  if (HWND dialog = InterpModalDialog(ip)) plat::EndModalLoop(dialog, plat::IDCANCEL);
  if (HWND wait = InterpWaitWindow(ip)) plat::PostMessage(wait, WM_CLOSE, 0, 0);
  ChHeapDestroy(r);
  TvxSetCurrentInterp(nullptr);
  TvxSetCurrentRunner(nullptr);
  plat::PostMessage(r->window, kScriptEnded, plat::GetCurrentThreadId(), 0);
  return 0;
}

void Fail(RunnerRec* r) { plat::PostMessage(r->window, kEndRunner, 0, 0); }
}  // namespace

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
  // A wait window left over would thaw a record that is gone.
  if (HWND wait = InterpWaitWindow(ip); wait && plat::IsWindow(wait)) plat::DestroyWindow(wait);
  plat::WaitAndServe(ip->thread, INFINITE);
  plat::CloseHandle(ip->thread);
  InterpDelete(ip);
}

}  // namespace tvx
