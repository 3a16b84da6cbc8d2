// tarvix run SCRIPT [ARG...]   compile and run a script without windows
// tarvix test SCRIPT           compile only
//
// Exit status: 0 the script ran and its result is not FALSE; 1 it ended with
// FALSE (run-time error, abort, or Main returned FALSE); 2 it could not run.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/runner/headless_runner.h"
#include "host/shell/settings.h"

namespace {

constexpr int kExitRan = 0;
constexpr int kExitFalse = 1;
constexpr int kExitCouldNotRun = 2;

int Usage() {
  std::fputs(
      "usage: tarvix run SCRIPT [ARG...]   run a script without windows\n"
      "       tarvix test SCRIPT           compile a script only\n",
      stderr);
  return kExitCouldNotRun;
}

int ExitStatus(const tvx::HeadlessResult& r) {
  if (!r.ran) return kExitCouldNotRun;
  bool is_false = r.final_result.type == EV_BOOL && r.final_result.p.u == 0;
  return is_false ? kExitFalse : kExitRan;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  tvx::SettingsDefaults();
  std::string command = argv[1];
  if (command == "test" && argc == 3) return ExitStatus(tvx::RunScriptHeadless(argv[2], {}, true));
  if (command != "run") return Usage();
  std::vector<tvx::ScriptArg> args;
  for (int k = 3; k < argc; ++k) args.push_back(tvx::ParseScriptArgument(argv[k]));
  return ExitStatus(tvx::RunScriptHeadless(argv[2], args, false));
}
