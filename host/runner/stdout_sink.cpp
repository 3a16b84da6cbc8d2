#include "host/runner/stdout_sink.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace tvx {
namespace {
std::mutex g_mutex;
StdoutSink g_sink;  // guarded by g_mutex
}  // namespace

void SetStdoutSink(StdoutSink sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
}

void RunnerStdoutLine(RunnerRec* runner, const char* line) {
  StdoutSink sink;
  {
    std::lock_guard lock(g_mutex);
    sink = g_sink;
  }
  if (sink) {
    sink(runner, line);
    return;
  }
  // One write per line keeps lines of concurrent runners whole.
  std::string out = std::string(line) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

}  // namespace tvx
