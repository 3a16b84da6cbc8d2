#include "host/curves/cook_thread.h"

#include <csetjmp>
#include <cstdio>
#include <utility>

#include "host/runner/runner_window.h"
#include "platform/event.h"
#include "platform/send_message.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "platform/wait.h"
#include "platform/window.h"
#include "platform/window_class.h"
#include "tarvix/native.h"

namespace tvx::curves {

namespace {

// Registered when first needed, and again should it have gone.
void RegisterCookClass() {
  if (plat::GetClassInfo(CURVE_COOK_CLASS)) return;
  plat::RegisterClass({CURVE_COOK_CLASS, plat::DefWindowProc, int(sizeof(LONG_PTR)), 0, 0});
}

// The cook thread's own interpreter record: the creator's, so that an error
// names the script and its runner, with an error exit of this thread and no
// result slot (the script's stack is not this thread's to write).
void InitCookInterp(InterpRec* cook, const InterpRec* creator, RunnerRec* runner) {
  if (creator) {
    *cook = *creator;
  } else {
    *cook = InterpRec{};
    cook->runner = runner;
  }
  cook->thread = nullptr;
  cook->thread_id = plat::GetCurrentThreadId();
  cook->result_slot = nullptr;
  cook->selector = nullptr;
  cook->class_name = nullptr;
  cook->modal_dialog = 0;
  cook->wait_window = 0;
  cook->wake = nullptr;
  cook->in_native = 1;  // an error is always reported, as a native's is
}

void AbortAfterFailure(CurveHeader* c) { plat::PostMessage(c->runner_window, runner::kAbort, 0, 0); }

void ReportFailure(CurveHeader* c, const char* why) noexcept {
  try {
    char text[TVX_MSG_SIZE];
    std::snprintf(text, sizeof text, "Data handling failed: %s", why);
    plat::MessageBox(0, text, "Runtime Error", plat::MB_ICONEXCLAMATION | plat::MB_OK);
  } catch (...) {
  }
  AbortAfterFailure(c);
}

// One message; false when the loop is over: WM_QUIT, or the cook window is
// gone (a cook procedure that forgot to post WM_QUIT still ends).
bool PumpOne(CurveHeader* c) {
  try {
    MSG msg;
    if (plat::GetMessage(&msg, 0, 0, 0) <= 0) return false;
    plat::DispatchMessage(&msg);
  } catch (...) {
    ReportFailure(c, "unexpected failure");
  }
  return plat::IsWindow(c->cook_window);
}

// A run-time error leaves a cook procedure through the record's error exit,
// which brings it back here: the error was shown, the runner is aborted,
// and the window goes on serving until it is closed.
void Pump(CurveHeader* c, InterpRec* ip) {
  if (setjmp(ip->error_exit) != 0) AbortAfterFailure(c);
  while (PumpOne(c)) {
  }
}

DWORD CookMain(CurveHeader* c) {
  InterpRec interp;
  InitCookInterp(&interp, c->interp, c->runner);
  TvxSetCurrentRunner(c->runner);
  TvxSetCurrentInterp(&interp);
  RegisterCookClass();
  HWND w = plat::CreateWindowEx(0, CURVE_COOK_CLASS, CURVE_COOK_TITLE, WS_CHILD, 0, 0, 0, 0, c->window, 0, nullptr);
  c->cook_window = w;
  plat::SetEvent(c->startup_event);  // also on failure: CurveNew must not wait forever
  if (w) {
    if (c->cook_proc) plat::SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c->cook_proc));
    plat::SetWindowLongPtr(w, 0, reinterpret_cast<LONG_PTR>(c));
    Pump(c, &interp);
    if (plat::IsWindow(w)) plat::DestroyWindow(w);
  }
  TvxSetCurrentInterp(nullptr);
  TvxSetCurrentRunner(nullptr);
  return 0;
}

}  // namespace

CookStart StartCookThread(CurveHeader* c) {
  c->startup_event = plat::CreateEvent(true, false);
  if (!c->startup_event) return CookStart::kNoThread;
  DWORD id = 0;
  HANDLE thread = plat::CreateThread([c] { return CookMain(c); }, CREATE_SUSPENDED, &id);
  if (!thread) {
    plat::CloseHandle(std::exchange(c->startup_event, nullptr));
    return CookStart::kNoThread;
  }
  c->cook_thread = thread;
  c->cook_thread_id = id;
  plat::ResumeThread(thread);
  plat::WaitAndServe(c->startup_event, INFINITE);
  plat::CloseHandle(std::exchange(c->startup_event, nullptr));
  return c->cook_window ? CookStart::kRunning : CookStart::kNoWindow;
}

}  // namespace tvx::curves

using namespace tvx;

extern "C" int CurveCookDelete(CurveHeader* c) {
  if (!c || !c->cook_thread) return 0;
  HWND cook = c->cook_window;
  if (c->runner && cook) __atomic_compare_exchange_n(&c->runner->experiment, &cook, TvxWindow(0), false,
                                                     __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  if (plat::IsWindow(c->cook_window)) plat::SendMessage(c->cook_window, WM_CLOSE, 0, 0);
  // A cook procedure that kept its window on WM_CLOSE still lets it go.
  if (plat::IsWindow(c->cook_window)) plat::PostThreadMessage(c->cook_thread_id, WM_QUIT, 0, 0);
  plat::WaitAndServe(c->cook_thread, INFINITE);
  plat::CloseHandle(c->cook_thread);
  c->cook_thread = nullptr;
  c->cook_thread_id = 0;
  c->cook_window = 0;
  return 1;
}
