#include "host/shell/script_launch.h"

#include <deque>
#include <map>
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

// Atoms: numbers standing for strings until the command that takes them.
// 0xC000 up, as the system's string atoms are.
std::map<LPARAM, std::string> g_atoms;  // guarded by g_mutex
LPARAM g_next_atom = 0xC000;            // guarded by g_mutex
constexpr size_t kAtomMax = 255;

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

bool PostRunScriptCommand(const std::string& path) {
  HWND main = GhMainWnd;
  if (!main || path.empty() || path.size() > kAtomMax) return false;
  LPARAM atom;
  {
    std::lock_guard lock(g_mutex);
    atom = g_next_atom++;
    if (g_next_atom > 0xFFFF) g_next_atom = 0xC000;
    g_atoms[atom] = path;
  }
  if (plat::PostMessage(main, WM_COMMAND, shell::kCmdRunAtom, atom)) return true;
  TakeScriptAtom(atom);
  return false;
}

std::string TakeScriptAtom(LPARAM atom) {
  std::lock_guard lock(g_mutex);
  auto it = g_atoms.find(atom);
  if (it == g_atoms.end()) return {};
  std::string path = std::move(it->second);
  g_atoms.erase(it);
  return path;
}

void RunQueuedScripts() {
  for (const ScriptStart& s : TakeQueue()) RunScript(s);
}

void DropQueuedScripts() {
  TakeQueue();
  std::lock_guard lock(g_mutex);
  g_atoms.clear();
}

void RunScript(const ScriptStart& s) { StartRunner(RunnerRequest{1, GhMainWnd, s.path, s.args, s.outcome}); }

void RunNamedScript() {
  if (auto path = ShowOpenFileDialog(GhMainWnd, "Select a script to run", "Scripts (*.exp)"))
    RunScript(ScriptStart{*path, {}, nullptr});
}

}  // namespace tvx
