// Runs a program and collects what it wrote and how it ended.
#pragma once
#include <string>
#include <vector>

namespace tvx::test {

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;     // exit status, or -1 when killed
  bool timed_out = false;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = "",
                         int timeout_seconds = 120, const std::vector<std::string>& extra_env = {});

}  // namespace tvx::test
