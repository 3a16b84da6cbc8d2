// Starting runners from C++ (the console, the shell, ExpExecute); the C
// export RunnerStart wraps it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/runner/runner_outcome.h"
#include "host/runner/script_args.h"
#include "tarvix/wintypes.h"

namespace tvx {

struct RunnerRequest {
  int show = 1;  // 1: run in a runner window; 0: compile only
  HWND parent = 0;
  std::string script;
  std::vector<ScriptArg> args;
  std::shared_ptr<RunnerOutcome> outcome;  // optional
};

// True when the runner thread was started. A script that cannot be found is
// reported ("File Error") and gives false.
bool StartRunner(const RunnerRequest& request);

// The script file a runner starts for `path`: as given, else in the script
// directory; empty when neither exists.
std::string ResolveScriptPath(const std::string& path);

}  // namespace tvx
