// Script natives that start other scripts: ExpExecute (fire and forget) and
// ExpExecWait (the caller waits for the child's result).
//
// Run-time errors leave by longjmp, so the C++ objects of a start live in
// frames that have returned before any error is raised.
#include <cstdio>
#include <string>

#include "host/runner/exec_args.h"
#include "host/runner/runner_start.h"
#include "host/runner/wait_window.h"
#include "host/script/host_exports.h"
#include "tarvix/native.h"

using namespace tvx;

namespace {
enum class Start { kStarted, kNotFound, kFailed };

void CheckArguments(int argc, Evalue* argv) {
  if (argc < 1) RunError("Incorrect argument count");
  if (argv->type != EV_STRING) ParameterError("Script", PARAM_INVALID_TYPE);
  for (int k = 1; k < argc; ++k)
    if (const char* refusal = ArgumentRefusal(argv[-k])) RunError("%s", refusal);
}

// Finds the script; for a parent of none, only looks.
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

void ExpExecute(Evalue* result, int argc, Evalue* argv) {
  CheckArguments(argc, argv);
  RunnerRec* r = TvxCurrentRunner();
  BoolSet(result, Launch(r, r->window, argc, argv) == Start::kStarted);
}

void ExpExecWait(Evalue* result, int argc, Evalue* argv) {
  CheckArguments(argc, argv);
  RunnerRec* r = TvxCurrentRunner();
  if (Launch(r, 0, argc, argv) == Start::kNotFound) {
    BoolSet(result, 0);
    return;
  }
  HWND w = OpenWaitWindow(kExecWaitClass);
  if (!w) RunError("Unable to create ExecWait Callback Window");
  if (Launch(r, w, argc, argv) != Start::kStarted) {
    CancelWaitWindow(w);
    RunError("Unable to run script %s", EvalueString(argv));
  }
  WaitInWindow(w, result);
}

}  // extern "C"

namespace {
const HostExport kExecNatives[] = {TVX_NATIVE(ExpExecute), TVX_NATIVE(ExpExecWait)};
const HostExportRegistrar kRegisterExecNatives(kExecNatives);
}  // namespace
