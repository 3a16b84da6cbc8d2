#include "host/shell/script_launch.h"

#include <deque>
#include <mutex>

#include "host/runner/runner_start.h"
#include "platform/file_dialog.h"
#include "host/shell/main_window.h"
#include "host/config/shell_link.h"
#include "platform/message_queue.h"

namespace tvx {

namespace {
// Starts wait here rather than in the messages, so that a message dropped
// with a dying window leaks nothing.
std::mutex g_mutex;
std::deque<ScriptStart> g_queue;  // guarded by g_mutex

std::deque<ScriptStart> TakeQueue() {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_queue, {});
}
}  // namespace

bool PostRunScript(ScriptStart start) {
  HWND main = GhMainWnd;
  if (!main) return false;
  {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(start));
  }
  return plat::PostMessage(main, shell::kRunScript, 0, 0) != FALSE;
}

void RunQueuedScripts() {
  for (const ScriptStart& s : TakeQueue()) RunScript(s);
}

void DropQueuedScripts() { TakeQueue(); }

void RunScript(const ScriptStart& s) { StartRunner(RunnerRequest{1, GhMainWnd, s.path, s.args, s.outcome}); }

void RunNamedScript() {
  if (auto path = ShowOpenFileDialog(GhMainWnd, "Select a script to run", "Scripts (*.exp)"))
    RunScript(ScriptStart{*path, {}, nullptr});
}

}  // namespace tvx
