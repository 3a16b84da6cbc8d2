// Script natives served by the runner.
#include "host/runner/stdout_sink.h"
#include "host/script/host_exports.h"
#include "tarvix/native.h"
#include "tarvix/numtext.h"
#include "tarvix/runner.h"

using namespace tvx;

namespace {
constexpr size_t kLineText = 2050;  // 2049 characters and the NUL
}

extern "C" {

void ExpDebugOut(Evalue* result, int argc, Evalue* argv) {
  char text[kLineText];
  Sprint(text, sizeof text, argc, argv);
  RunnerStdoutLine(TvxCurrentRunner(), text);
}

}  // extern "C"

namespace {
const HostExport kRunnerNatives[] = {
    TVX_NATIVE(ExpDebugOut),
};
const HostExportRegistrar kRegisterRunnerNatives(kRunnerNatives);
}  // namespace
