/*
 * Turns a start request into a running runner: it resolves the script path, checks the arguments
 * against the script heap's limits, builds the record and launches a suspended thread. It also
 * parses command-line words into typed arguments, finds child scripts, copies a script's arguments
 * for a child, and holds the program start and exit setup. The C entry RunnerStart reads type and
 * payload pairs and passes them to StartRunner. Each refusal StartRunner finds is shown in a
 * message box over the parent and returns false.
 */
#include "host/runner/runner_start.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "host/config/settings.h"
#include "host/config/shell_link.h"
#include "host/runner/runner_record.h"
#include "host/runner/runner_thread.h"
#include "host/runner/runner_window.h"
#include "host/runner/wait_window.h"
#include "host/script/compiler/compile.h"
#include "host/script/libsupport/path_resolve.h"
#include "host/script/values/heap.h"
#include "host/script/values/pool_allocator.h"
#include "platform/button.h"
#include "platform/message_box.h"
#include "platform/send_message.h"
#include "platform/thread.h"
#include "platform/tls.h"
#include "platform/window.h"
#include "platform/window_class.h"
#include "tarvix/numtext.h"
#include "tarvix/runner_window.h"

extern "C" {
DWORD TLS_RUNNERDATA = TLS_OUT_OF_INDEXES;
DWORD TLS_INTERPDATA = TLS_OUT_OF_INDEXES;
}

namespace tvx {

// ---- program start and exit ----

namespace {
std::mutex g_program_mutex;
bool g_started = false;  // guarded by g_program_mutex

bool Register(const char* name, WNDPROC proc, int extra = 0) {
  return plat::RegisterClass({name, proc, extra, 0, 0}) || plat::GetClassInfo(name).has_value();
}

bool IsLiveWindow(TvxWindow w) { return plat::IsWindow(w); }

// Gets both slots or neither, and publishes both indexes only on success.
bool AllocateSlots() {
  DWORD runner = plat::TlsAlloc();
  DWORD interp = plat::TlsAlloc();
  if (runner == TLS_OUT_OF_INDEXES || interp == TLS_OUT_OF_INDEXES) {
    if (runner != TLS_OUT_OF_INDEXES) plat::TlsFree(runner);
    if (interp != TLS_OUT_OF_INDEXES) plat::TlsFree(interp);
    return false;
  }
  __atomic_store_n(&TLS_RUNNERDATA, runner, __ATOMIC_RELEASE);
  __atomic_store_n(&TLS_INTERPDATA, interp, __ATOMIC_RELEASE);
  return true;
}
}  // namespace

bool RunnerProgramStart() {
  std::lock_guard lock(g_program_mutex);
  if (g_started) return true;
  if (!AllocateSlots()) {
    plat::MessageBox(0, "Error", "Failure allocating TLS", plat::MB_ICONERROR | plat::MB_OK);
    return false;
  }
  Register(kRunnerClass, RunnerWindowProc);
  Register("VEX_CURVE", plat::DefWindowProc);
  Register(kRunnerStaticClass, plat::StaticProc);
  RegisterWaitWindowClasses();
  SetRunnerWindowCheck(IsLiveWindow);
  g_started = true;
  return true;
}

void RunnerProgramEnd() {
  std::lock_guard lock(g_program_mutex);
  if (!g_started) return;
  // Each global is reset before its index is freed.
  plat::TlsFree(__atomic_exchange_n(&TLS_RUNNERDATA, TLS_OUT_OF_INDEXES, __ATOMIC_ACQ_REL));
  plat::TlsFree(__atomic_exchange_n(&TLS_INTERPDATA, TLS_OUT_OF_INDEXES, __ATOMIC_ACQ_REL));
  g_started = false;
}

// ---- arguments ----

namespace {
// An empty range is false, so neither "" nor "-" counts as all digits.
bool AllOf(const std::string& s, size_t from, size_t to, int (*pred)(int)) {
  if (from >= to) return false;
  for (size_t k = from; k < to; ++k)
    if (!pred(static_cast<unsigned char>(s[k]))) return false;
  return true;
}

// digits "." [digits] [("e"|"E") [sign] digits]
bool IsRealLiteral(const std::string& s, size_t from) {
  // "12.5e-3" passes: digits, '.', digits, 'e', '-', digit. "12." passes, while ".5", "12" and
  // "12.5e" fail.
  size_t k = from;
  while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
  if (k == from || k == s.size() || s[k] != '.') return false;
  ++k;
  while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
  if (k == s.size()) return true;
  if (s[k] != 'e' && s[k] != 'E') return false;
  ++k;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
  return AllOf(s, k, s.size(), isdigit);
}
}  // namespace

// The checks run in order: booleans, hex, integer, real, then string. "0x1F" gives BITS 31
// (1*16+15); "-0x10" fails hex and every later check, so it becomes a STRING. More than eight hex
// digits wrap modulo 2^32.
ScriptArg ParseScriptArgument(const std::string& word) {
  ScriptArg a{};
  if (word == "TRUE" || word == "FALSE") {
    a.value.type = EV_BOOL;
    a.value.p.u = word == "TRUE";
    return a;
  }
  bool minus = !word.empty() && word[0] == '-';
  size_t from = minus ? 1 : 0;
  if (word.size() > from + 2 && word[from] == '0' && (word[from + 1] == 'x' || word[from + 1] == 'X') &&
      !minus && AllOf(word, from + 2, word.size(), isxdigit)) {
    uint32_t bits = 0;
    for (size_t k = from + 2; k < word.size(); ++k) {
      unsigned char c = static_cast<unsigned char>(word[k]);
      bits = bits * 16 + uint32_t(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    a.value.type = EV_BITS;
    a.value.p.u = bits;
    return a;
  }
  if (AllOf(word, from, word.size(), isdigit)) {
    a.value.type = EV_INDEX;
    a.value.p.i = latol(word.c_str());
    return a;
  }
  if (IsRealLiteral(word, from)) {
    double d = latof(word.c_str(), 1);
    // Reals beyond the largest finite float stay strings.
    if (std::fabs(d) <= 3.4028235e38) {
      a.value.type = EV_REAL;
      a.value.p.r = float(d);
      return a;
    }
  }
  a.value.type = EV_STRING;
  a.text = word;
  return a;
}

// Tries the caller's directory with the given path, then with its bare file name, then the script
// directory in the same two ways; the first readable match wins, and empty means none.
std::string ResolveChildScript(const std::string& caller_path, const std::string& name) {
  std::string given = NormalizeSlashes(name);
  std::string file = FileNameOf(given);
  std::string here = DirectoryOf(caller_path);
  const std::pair<std::string, std::string> tries[] = {
      {here, given}, {here, file}, {GszScriptDir, given}, {GszScriptDir, file}};
  for (const auto& [dir, n] : tries) {
    if (n.empty()) continue;
    std::string found = FindFileNoCase(dir, n);
    if (!found.empty() && IsReadableFile(found)) return found;
  }
  return {};
}

// Null means the type may be passed; the text is the refusal otherwise.
const char* ArgumentRefusal(const Evalue& v) {
  switch (v.type) {
    case EV_NIL:
    case EV_REAL:
    case EV_INDEX:
    case EV_BOOL:
    case EV_BITS:
    case EV_STRING: return nullptr;
    case EV_OBJECT: return "Objects may not be passed between scripts.";
    case EV_CLASS: return "Classes may not be passed between scripts.";
    default: return "Disallowed type passed between scripts.";
  }
}

namespace {
// The heap bytes a block of `payload` bytes takes: its header, 8-aligned.
size_t HeapBytes(size_t payload) { return PoolAllocator::kHeader + ((std::max<size_t>(payload, 8) + 7) & ~size_t(7)); }
}  // namespace

// One block holds the vector of all arguments, and each string adds a block for its text and
// terminator. Each payload is raised to at least 8 and rounded up to a multiple of 8, so 13
// becomes 16, plus the pool header.
size_t ArgumentHeapBytes(const std::vector<ScriptArg>& args) {
  size_t bytes = HeapBytes(kBlockHeader + sizeof(VectorRec) + args.size() * sizeof(Evalue));
  for (const ScriptArg& a : args)
    if (a.value.type == EV_STRING) bytes += HeapBytes(kBlockHeader + a.text.size() + 1);
  return bytes;
}

// Argument k sits at argv[-k]; those before `first` are skipped. Strings are copied as text, and
// the payload bits of other types are copied as they are.
std::vector<ScriptArg> ChildArguments(int argc, const Evalue* argv, int first) {
  std::vector<ScriptArg> args;
  for (int k = first; k < argc; ++k) {
    const Evalue& v = argv[-k];
    ScriptArg a{};
    a.value.type = v.type;
    if (v.type == EV_STRING) a.text = EvalueString(&v);
    else a.value.p.u = v.p.u;
    args.push_back(std::move(a));
  }
  return args;
}

// ---- starting ----

namespace {
void Refuse(HWND parent, const char* caption, const std::string& text) {
  plat::MessageBox(parent, text.c_str(), caption, plat::MB_ICONERROR | plat::MB_OK);
}

// vsnprintf cuts the reason at 159 characters.
std::string Unable(const std::string& script, const char* format, ...) {
  char why[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(why, sizeof why, format, args);
  va_end(args);
  return "Unable to run script " + script + ": " + why;
}

// Why Main could not receive these arguments, or empty. The heap holds them
// besides the compiled script, so a set that passes may still not fit; one
// that fails never would.
std::string ArgumentsRefusal(const std::string& script, const std::vector<ScriptArg>& args) {
  // These limits hold whatever room the compiled script later leaves.
  if (args.size() > kMaxScriptArguments)
    return Unable(script, "%zu arguments given, at most %zu can be passed.", args.size(), kMaxScriptArguments);
  for (size_t k = 0; k < args.size(); ++k)
    if (args[k].value.type == EV_STRING && args[k].text.size() > kMaxArgumentLength)
      return Unable(script, "argument %zu has %zu characters, at most %zu can be passed.", k + 1,
                    args[k].text.size(), kMaxArgumentLength);
  if (size_t bytes = ArgumentHeapBytes(args); bytes > kPoolSize)
    return Unable(script, "its arguments take %zu bytes, more than the %u bytes a script's memory holds.", bytes,
                  unsigned(kPoolSize));
  return {};
}

// The thread is created held, so that its handle is kept before it can end.
// The runner is counted live before its thread exists, which is what makes
// the limit on live runners exact.
bool Launch(RunnerRec* r, const RunnerRequest& q) {
  // Counting before the thread exists keeps the limit exact; on refusal the record is freed here,
  // since nothing else owns it yet.
  if (!RunnerCountLive()) {
    FreeRunnerRecord(r);
    Refuse(q.parent, "Runner Error",
           Unable(q.script, "too many scripts are running (at most %d at once).", kMaxRunners));
    return false;
  }
  DWORD id = 0;
  // Held until its handle and id are recorded.
  HANDLE thread = plat::CreateThread([r] { return RunnerThreadMain(r); }, CREATE_SUSPENDED, &id);
  if (!thread) {
    RunnerSetAbort(r);
    FreeRunnerRecord(r);
    // Undoes the count taken above, since no thread will end it.
    RunnerCountEnded();
    Refuse(q.parent, "Runner Error", Unable(q.script, "its thread could not be started."));
    return false;
  }
  // The outcome learns the thread id before the thread runs.
  if (auto& o = Host(r).outcome) o->Update([id](RunnerOutcome::State& s) { s.runner_thread = id; });
  // Kept before resuming, so the handle is in the list before the thread can end.
  RunnerKeepThread(thread);
  plat::ResumeThread(thread);
  return true;
}
}  // namespace

// Looks in the current directory first, then in the script directory; empty when both fail.
std::string ResolveScriptPath(const std::string& path) {
  if (path.empty()) return {};
  std::string found = FindFileNoCase("", path);
  return found.empty() ? FindFileNoCase(GszScriptDir, path) : found;
}

bool StartRunner(const RunnerRequest& q) {
  // Closes the handles of finished runners before starting another.
  RunnerReapThreads();
  if (q.script.empty()) {
    Refuse(q.parent, "File Error", "No script file was named.");
    return false;
  }
  std::string full = ResolveScriptPath(q.script);
  if (full.empty() || full.size() >= TVX_MAX_PATH) {
    Refuse(q.parent, "File Error", "File " + q.script + " not found.");
    return false;
  }
  if (std::string refusal = ArgumentsRefusal(q.script, q.args); !refusal.empty()) {
    Refuse(q.parent, "Runner Error", refusal);
    return false;
  }
  // Only a start from the main window is recorded as a recent script.
  if (q.parent && q.parent == GhMainWnd)
    plat::SendMessage(GhMainWnd, shell::kRecentScript, 0, reinterpret_cast<LPARAM>(full.c_str()));
  RunnerRec* r = NewRunnerRecord(full, q.show, q.parent, q.args, q.outcome);
  if (!r) {
    Refuse(q.parent, "Runner Error", Unable(q.script, "out of memory."));
    return false;
  }
  // Stored so the runner thread knows the least heap Main's arguments need.
  Host(r).argument_bytes = ArgumentHeapBytes(q.args);
  return Launch(r, q);
}

}  // namespace tvx

namespace {
// A value of RunnerStart's argument list. STRING payloads are arena offsets.
tvx::ScriptArg ArgumentFrom(unsigned type, uint32_t payload) {
  // A STRING payload is turned into a pointer with TvxPtr; a null one gives empty text.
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

// Each argument takes two variadic reads, type then payload. Any exception is caught and gives 0,
// so none leaves this C entry point.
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

// 1 when the runner was launched, 0 otherwise.
extern "C" int RunnerStart(int show, HWND parent, const char* script_path, int argc, ...) {
  va_list ap;
  va_start(ap, argc);
  int started = StartFromList(show, parent, script_path, argc, ap);
  va_end(ap);
  return started;
}
