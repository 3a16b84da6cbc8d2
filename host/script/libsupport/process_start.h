// Starting another program from an argument vector, never through a shell.
#pragma once
#include <string>
#include <vector>

namespace tvx {

// Starts argv[0] (searched in PATH when it holds no slash) with the
// arguments and does not wait for it; a thread of its own collects the exit.
// True when the program was started.
bool StartProcess(const std::vector<std::string>& argv);

}  // namespace tvx
