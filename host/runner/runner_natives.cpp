// Script natives of the runner window: status texts, the headline, STDOUT,
// printing and yielding. They run on the script thread and reach the runner
// window with messages.
//
// No frame here holds an object with a destructor across a run-time error.
#include <memory>

#include "host/runner/runner_messages.h"
#include "host/runner/stdout_print.h"
#include "host/script/host_exports.h"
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

}  // extern "C"

namespace {
const HostExport kRunnerNatives[] = {
    TVX_NATIVE(ExpNotify),       TVX_NATIVE(ExpNotify2),        TVX_NATIVE(ExpHeadline),
    TVX_NATIVE(ExpDebugOut),     TVX_NATIVE(ExpDebugReset),     TVX_NATIVE(ExpStdoutActivate),
    TVX_NATIVE(ExpPrintWindow),  TVX_NATIVE(ExpYield),
};
const HostExportRegistrar kRegisterRunnerNatives(kRunnerNatives);
}  // namespace
