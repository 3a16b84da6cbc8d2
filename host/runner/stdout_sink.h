// Where a runner's STDOUT lines go. The console front end writes them to the
// process's standard output; a window front end shows them.
#pragma once
#include <functional>

#include "tarvix/runner.h"

namespace tvx {

using StdoutSink = std::function<void(RunnerRec* runner, const char* line)>;

void SetStdoutSink(StdoutSink sink);
void RunnerStdoutLine(RunnerRec* runner, const char* line);

}  // namespace tvx
