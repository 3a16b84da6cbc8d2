/*
 * Parses the command line, then, when clock_factor is positive, installs a virtual clock scaled by
 * it, and loads settings before Run does the work. Run installs the console front end, starts the
 * program and its main window, starts one runner for the script with its parsed arguments, and
 * lets the driver press keys while the main loop runs. Once no runner is left, the shared outcome
 * becomes the exit status. Teardown runs in reverse order: driver, main window, program, and then
 * the clock.
 */
#include "host/console/console_app.h"

#include <cstdio>
#include <memory>

#include "host/console/console_driver.h"
#include "host/console/console_front_end.h"
#include "host/console/console_options.h"
#include "host/runner/runner_record.h"
#include "host/runner/runner_start.h"
#include "host/config/config_dir.h"
#include "host/shell/device_support.h"
#include "host/shell/main_window.h"
#include "host/config/settings.h"
#include "platform/clock.h"

namespace tvx {

namespace {
constexpr int kExitRan = 0;
constexpr int kExitFalse = 1;
constexpr int kExitCouldNotRun = 2;

// In a test only compiling counts. Otherwise no window means the script never ran. Only a BOOL
// whose value is 0 gives 1, so a numeric 0 result still gives 0.
int ExitStatus(const RunnerOutcome::State& s, bool test_only) {
  if (test_only) return s.compiled ? kExitRan : kExitCouldNotRun;
  if (!s.window) return kExitCouldNotRun;
  bool is_false = s.final_result.type == EV_BOOL && s.final_result.p.u == 0;
  return is_false ? kExitFalse : kExitRan;
}

int Run(const ConsoleOptions& o) {
  ConsoleFrontEnd front_end(o);
  front_end.Install();
  if (!RunnerProgramStart() || !MainWindowCreate()) return kExitCouldNotRun;
  DevicesStart();
  auto outcome = std::make_shared<RunnerOutcome>();
  RunnerRequest q{o.test_only ? 0 : 1, GhMainWnd, o.script, {}, outcome};
  for (const std::string& a : o.args) q.args.push_back(ParseScriptArgument(a));
  int status = kExitCouldNotRun;
  if (StartRunner(q)) {
    ConsoleDriver driver(o.presses, front_end);
    driver.Start();
    // Until the last runner (children included) ended.
    RunMainLoop([] { return RunnerLiveCount() > 0; });
    // The outcome is read only after every runner has been waited for.
    RunnerWaitAll(INFINITE);
    driver.Stop();
    status = ExitStatus(outcome->Get(), o.test_only);
  }
  MainWindowDestroy();
  RunnerProgramEnd();
  return status;
}
}  // namespace

int ConsoleMain(int argc, char** argv) {
  ConsoleDriver::BlockInterrupts();
  std::string error;
  auto options = ParseConsoleOptions(argc, argv, &error);
  // The parse error and the usage text both go to standard error.
  if (!options) {
    std::fprintf(stderr, "tarvix: %s\n%s", error.c_str(), ConsoleUsage());
    return kExitCouldNotRun;
  }
  // The clock must outlive Run, and it is unset before this scope destroys it.
  std::unique_ptr<plat::VirtualClock> clock;
  if (options->clock_factor > 0) {
    clock = std::make_unique<plat::VirtualClock>(options->clock_factor);
    plat::SetClock(clock.get());
  }
  SettingsDefaults();
  SettingsLoad(ConfigDirectory(options->config_dir));
  int status = Run(*options);
  plat::SetClock(nullptr);
  return status;
}

}  // namespace tvx
