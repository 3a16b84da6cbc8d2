// Runs one script without any window system: the runner thread compiles it,
// an interpreter thread runs Main, and the caller waits for the end.
#pragma once
#include <string>
#include <vector>

#include "host/runner/script_args.h"

namespace tvx {

struct HeadlessResult {
  bool ran = false;     // false: not found, no heap, or a compile error
  Evalue final_result;  // Main's result as kept at the end of the run
};

HeadlessResult RunScriptHeadless(const std::string& path, const std::vector<ScriptArg>& args, bool test_only);

// The script file a runner would start for path: as given, else in the
// script directory; empty when neither exists.
std::string ResolveScriptPath(const std::string& path);

}  // namespace tvx
