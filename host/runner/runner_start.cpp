#include "host/runner/runner_start.h"

#include <cstdarg>
#include <string>

#include "host/runner/runner_host.h"
#include "host/runner/runner_list.h"
#include "host/runner/runner_record.h"
#include "host/runner/runner_thread.h"
#include "host/script/path_resolve.h"
#include "host/shell/main_window.h"
#include "host/shell/settings.h"
#include "host/shell/shell_messages.h"
#include "platform/message_box.h"
#include "platform/send_message.h"
#include "platform/thread.h"
#include "tarvix/runner_window.h"

namespace tvx {

namespace {
void NotFound(HWND parent, const std::string& path) {
  std::string text = "File " + path + " not found.";
  plat::MessageBox(parent, text.c_str(), "File Error", plat::MB_ICONERROR | plat::MB_OK);
}

// The thread is created held, so that its handle is kept before it can end.
bool Launch(RunnerRec* r) {
  RunnerCountLive();
  DWORD id = 0;
  HANDLE thread = plat::CreateThread([r] { return RunnerThreadMain(r); }, CREATE_SUSPENDED, &id);
  if (!thread) {
    RunnerSetAbort(r);
    FreeRunnerRecord(r);
    RunnerCountEnded();
    return false;
  }
  if (auto& o = Host(r).outcome) o->Update([id](RunnerOutcome::State& s) { s.runner_thread = id; });
  RunnerKeepThread(thread);
  plat::ResumeThread(thread);
  return true;
}
}  // namespace

std::string ResolveScriptPath(const std::string& path) {
  if (path.empty()) return {};
  std::string found = FindFileNoCase("", path);
  return found.empty() ? FindFileNoCase(GszScriptDir, path) : found;
}

bool StartRunner(const RunnerRequest& q) {
  RunnerReapThreads();
  if (q.script.empty()) return false;
  std::string full = ResolveScriptPath(q.script);
  if (full.empty() || full.size() >= TVX_MAX_PATH) {
    NotFound(q.parent, q.script);
    return false;
  }
  if (q.parent && q.parent == GhMainWnd)
    plat::SendMessage(GhMainWnd, shell::kRecentScript, 0, reinterpret_cast<LPARAM>(full.c_str()));
  RunnerRec* r = NewRunnerRecord(full, q.show, q.parent, q.args, q.outcome);
  return r && Launch(r);
}

}  // namespace tvx

namespace {
// A value of RunnerStart's argument list. STRING payloads are arena offsets.
tvx::ScriptArg ArgumentFrom(unsigned type, uint32_t payload) {
  tvx::ScriptArg a{};
  a.value.type = uint16_t(type);
  if (type == EV_STRING) {
    const char* text = static_cast<const char*>(TvxPtr(payload));
    a.text = text ? text : "";
  } else {
    a.value.p.u = payload;
  }
  return a;
}

int StartFromList(int show, HWND parent, const char* script_path, int argc, va_list ap) {
  try {
    tvx::RunnerRequest q{show, parent, script_path ? script_path : "", {}, nullptr};
    for (int k = 0; k < argc; ++k) {
      unsigned type = va_arg(ap, unsigned);
      uint32_t payload = va_arg(ap, uint32_t);
      q.args.push_back(ArgumentFrom(type, payload));
    }
    return tvx::StartRunner(q) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
}  // namespace

extern "C" int RunnerStart(int show, HWND parent, const char* script_path, int argc, ...) {
  va_list ap;
  va_start(ap, argc);
  int started = StartFromList(show, parent, script_path, argc, ap);
  va_end(ap);
  return started;
}
