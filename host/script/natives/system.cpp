// Natives that reach outside the script: starting programs, message boxes,
// the mains line frequency and the program's version.
#include <cmath>
#include <string>

#include "host/script/libsupport/command_line.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "host/script/libsupport/process_start.h"
#include "host/script/interpreter/real_result.h"
#include "host/config/settings.h"
#include "platform/message_box.h"
#include "tarvix/runner.h"

using namespace tvx;

namespace {

constexpr float kVersion = 4.35f;
// Box styles a script may not ask for: they would reach beyond its runner.
constexpr uint32_t kRefusedStyles =
    plat::MB_SYSTEMMODAL | plat::MB_TASKMODAL | plat::MB_HELP | plat::MB_NOFOCUS | plat::MB_DEFAULT_DESKTOP_ONLY;

// Paths in scripts were written with backslashes; only the program's own
// name is a path for certain, so only it is read with slashes.
bool StartCommandLine(const char* line) {
  std::vector<std::string> argv = SplitCommandLine(line);
  if (argv.empty()) return false;
  for (char& c : argv[0])
    if (c == '\\') c = '/';
  return StartProcess(argv);
}

}  // namespace

extern "C" {

void ExpWinExec(Evalue* result, int argc, Evalue* argv) {
  if (argc != 1 && argc != 2) RunError("Incorrect argument count");
  const char* command = StringArg(argv, 0, "Command");
  // A started program has no window here to show: the mode is checked and
  // otherwise ignored.
  if (argc == 2) IndexArg(argv, 1, "Mode");
  BoolSet(result, StartCommandLine(command) ? 1 : 0);
}

void ExpMessageBox(Evalue* result, int argc, Evalue* argv) {
  if (argc != 3) RunError("Three arguments required.");
  if (argv->type != EV_STRING) RunError("Argument one must be STRING.");
  if (Arg(argv, 1)->type != EV_STRING) RunError("Argument two must be STRING.");
  if (Arg(argv, 2)->type != EV_BITS) RunError("Argument three must be BITS.");
  const char* caption = EvalueString(argv);
  const char* text = EvalueString(Arg(argv, 1));
  uint32_t style = Arg(argv, 2)->p.u & ~kRefusedStyles;
  RunnerRec* runner = TvxCurrentRunner();
  IndexSet(result, plat::MessageBox(runner ? runner->window : 0, text, caption, style));
}

void ExpLineFreq(Evalue* result, int argc, Evalue* argv) { RealSet(result, GrLineFreq); }

void ExpLineOpt(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 1);
  long double t = RealArg(argv, 0, "LineTime");
  long double f = GrLineFreq;
  RealBegin();
  SetRealChecked(result, (std::trunc(t * f) + 0.5L) / f);
}

void ExpTarvixVersion(Evalue* result, int argc, Evalue* argv) { RealSet(result, kVersion); }

}  // extern "C"

namespace {
const HostExport kSystemNatives[] = {
    TVX_NATIVE(ExpWinExec), TVX_NATIVE(ExpMessageBox),    TVX_NATIVE(ExpLineFreq),
    TVX_NATIVE(ExpLineOpt), TVX_NATIVE(ExpTarvixVersion),
};
const HostExportRegistrar kRegisterSystemNatives(kSystemNatives);
}  // namespace
