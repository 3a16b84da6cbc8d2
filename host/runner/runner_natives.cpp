// Script natives of the runner: the window's status texts, headline, STDOUT,
// printing and yielding, and the starting of other scripts. They run on the
// script thread and reach the runner window with messages.
//
// Run-time errors leave by longjmp: no frame here holds an object with a
// destructor across one, and the C++ objects of a start live in frames that
// have returned before any error is raised.
#include <memory>
#include <string>

#include "host/runner/runner_start.h"
#include "host/runner/runner_window.h"
#include "host/runner/stdout_print.h"
#include "host/runner/wait_window.h"
#include "host/script/interpreter/host_exports.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "tarvix/native.h"
#include "tarvix/numtext.h"

using namespace tvx;

namespace {
constexpr size_t kStatusText = 128;  // 127 characters and the NUL
constexpr size_t kLineText = 2050;   // 2049 characters and the NUL

HWND RunnerWindow() {
  RunnerRec* r = TvxCurrentRunner();
  return r ? r->window : 0;
}

// Asks for a print dialog for the shown output and hands the runner window
// the job. False when the user cancelled or the job could not be posted.
bool RequestPrint(HWND window) {
  LRESULT kind = plat::SendMessage(window, runner::kPrintKind, 0, 0);
  auto setup = ShowPrintDialog(window, kind == 2 ? "Print Stdout" : "Print Curve");
  if (!setup) return false;
  auto job = std::make_unique<PrintJobRequest>(PrintJobRequest{std::move(*setup)});
  if (!plat::PostMessage(window, runner::kPrint, 0, reinterpret_cast<LPARAM>(job.get()))) return false;
  job.release();  // the runner window frees it
  return true;
}

enum class Start { kStarted, kNotFound, kFailed };

void CheckExecArguments(int argc, Evalue* argv) {
  if (argc < 1) RunError("Incorrect argument count");
  if (argv->type != EV_STRING) ParameterError("Script", PARAM_INVALID_TYPE);
  for (int k = 1; k < argc; ++k)
    if (const char* refusal = ArgumentRefusal(argv[-k])) RunError("%s", refusal);
}

// Finds the script; for a parent of none, only looks. A runner that cannot
// start has been reported by StartRunner.
Start Launch(RunnerRec* r, HWND parent, int argc, const Evalue* argv) {
  try {
    std::string path = ResolveChildScript(r->script_path, EvalueString(argv));
    if (path.empty()) return Start::kNotFound;
    if (!parent) return Start::kStarted;
    RunnerRequest q{1, parent, path, ChildArguments(argc, argv, 1), nullptr};
    return StartRunner(q) ? Start::kStarted : Start::kFailed;
  } catch (...) {
    return Start::kFailed;
  }
}
}  // namespace

extern "C" {

void ExpNotify(Evalue* result, int argc, Evalue* argv) {
  char text[kStatusText];
  RunnerSetStatus(RunnerWindow(), Sprint(text, sizeof text, argc, argv));
  NilSet(result);
}

void ExpNotify2(Evalue* result, int argc, Evalue* argv) {
  char text[kStatusText];
  RunnerSetStatus2(RunnerWindow(), Sprint(text, sizeof text, argc, argv));
  NilSet(result);
}

void ExpHeadline(Evalue* result, int argc, Evalue* argv) {
  char text[kStatusText];
  RunnerTitle(RunnerWindow(), Sprint(text, sizeof text, argc, argv));
  NilSet(result);
}

void ExpDebugOut(Evalue* result, int argc, Evalue* argv) {
  char text[kLineText];
  Sprint(text, sizeof text, argc, argv);
  plat::SendMessage(RunnerWindow(), runner::kStdoutLine, 0, reinterpret_cast<LPARAM>(text));
}

void ExpDebugReset(Evalue* result, int argc, Evalue* argv) {
  plat::SendMessage(RunnerWindow(), runner::kStdoutReset, 0, 0);
}

void ExpStdoutActivate(Evalue* result, int argc, Evalue* argv) {
  if (argc > 1) RunError("Function takes 0 or 1 arguments.");
  bool to_end = false;
  if (argc == 1) {
    if (argv->type != EV_BOOL && argv->type != EV_NIL) RunError("Argument must BOOL, NIL or unsupplied.");
    to_end = argv->type == EV_BOOL && argv->p.u != 0;
  }
  plat::SendMessage(RunnerWindow(), runner::kStdoutActivate, to_end ? 1 : 0, 0);
}

void ExpPrintWindow(Evalue* result, int argc, Evalue* argv) {
  try {
    RequestPrint(RunnerWindow());
  } catch (...) {
    // Out of memory: nothing is printed.
  }
  NilSet(result);
}

void ExpYield(Evalue* result, int argc, Evalue* argv) {
  MSG msg;
  while (plat::PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    plat::DispatchMessage(&msg);
  }
  RunnerRec* r = TvxCurrentRunner();
  if (!r || !r->heap) RunAbort();
  NilSet(result);
}

void ExpExecute(Evalue* result, int argc, Evalue* argv) {
  CheckExecArguments(argc, argv);
  RunnerRec* r = TvxCurrentRunner();
  BoolSet(result, Launch(r, r->window, argc, argv) == Start::kStarted);
}

// A child that cannot start gives FALSE, as a child that fails does.
void ExpExecWait(Evalue* result, int argc, Evalue* argv) {
  CheckExecArguments(argc, argv);
  RunnerRec* r = TvxCurrentRunner();
  if (Launch(r, 0, argc, argv) == Start::kNotFound) {
    BoolSet(result, 0);
    return;
  }
  HWND w = OpenWaitWindow(kExecWaitClass);
  if (!w) RunError("Unable to create ExecWait Callback Window");
  if (Launch(r, w, argc, argv) != Start::kStarted) {
    CancelWaitWindow(w);
    BoolSet(result, 0);
    return;
  }
  WaitInWindow(w, result);
}

}  // extern "C"

namespace {
const HostExport kRunnerNatives[] = {
    TVX_NATIVE(ExpNotify),       TVX_NATIVE(ExpNotify2),        TVX_NATIVE(ExpHeadline),
    TVX_NATIVE(ExpDebugOut),     TVX_NATIVE(ExpDebugReset),     TVX_NATIVE(ExpStdoutActivate),
    TVX_NATIVE(ExpPrintWindow),  TVX_NATIVE(ExpYield),          TVX_NATIVE(ExpExecute),
    TVX_NATIVE(ExpExecWait),
};
const HostExportRegistrar kRegisterRunnerNatives(kRunnerNatives);
}  // namespace
