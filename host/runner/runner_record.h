// Runner records: zero-filled system memory with the host's part attached.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/runner/runner_outcome.h"
#include "host/runner/script_args.h"
#include "tarvix/runner.h"

namespace tvx {

// None when memory is short. `full_path` fits TVX_MAX_PATH.
RunnerRec* NewRunnerRecord(const std::string& full_path, int show, HWND parent, const std::vector<ScriptArg>& args,
                           std::shared_ptr<RunnerOutcome> outcome);
void FreeRunnerRecord(RunnerRec* r);

}  // namespace tvx
