// Starting runners: the script a starter names and the arguments it hands
// the script's Main, what the starter learns of the runner afterwards, and
// the runner's part of program start and exit. Used by the console, the
// shell, ExpExecute and the C export RunnerStart. Any thread.
#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tarvix/value.h"
#include "tarvix/wintypes.h"

namespace tvx {

// The thread-local slots, the window classes ("Runner", "VEX_CURVE", our
// copy of "Static" and the wait windows) and the compiler's window check.
// Start may be called again; it does its work once. False (after a message
// box) when the slots cannot be had.
bool RunnerProgramStart();
void RunnerProgramEnd();

// ---- arguments ----

// A value handed to a script's Main from outside (command line, another
// runner): primitive values, and STRINGs kept as text until the script's own
// heap exists.
struct ScriptArg {
  Evalue value;      // NIL, REAL, INDEX, BOOL, BITS, or STRING (payload unused)
  std::string text;  // the text of a STRING
};

// Reads a command-line word as the tokenizer reads a constant: INDEX, REAL,
// BITS (0x...), TRUE/FALSE, a leading minus on a number; anything else is a
// STRING.
ScriptArg ParseScriptArgument(const std::string& word);

// What Main can receive: its arguments arrive as one VECTOR, and each STRING
// is one block of the script's heap.
inline constexpr size_t kMaxScriptArguments = TVX_VECTOR_MAX;
inline constexpr size_t kMaxArgumentLength = TVX_CHMALLOC_MAX - 9;  // less the counted block's header and NUL

// The least heap a set of arguments takes in Main's runner: the VECTOR and
// each STRING, with their block headers.
size_t ArgumentHeapBytes(const std::vector<ScriptArg>& args);

// A child script named by a running script: tried in order, the name
// against the caller's directory, its file name part there, the name against
// the script directory, its file name part there. Empty when none exists.
std::string ResolveChildScript(const std::string& caller_path, const std::string& name);
// The refusal text for an argument that may not cross to another script, or
// none. NIL, REAL, INDEX, BOOL, BITS and STRING may.
const char* ArgumentRefusal(const Evalue& v);
// argv[-first] .. argv[-(argc-1)] as arguments; the values were checked.
std::vector<ScriptArg> ChildArguments(int argc, const Evalue* argv, int first);

// ---- what became of a runner ----

// For whoever started a runner from C++ (the console front end, tests):
// filled by the runner's threads, read by anyone.
class RunnerOutcome {
 public:
  struct State {
    bool compiled = false;  // the script compiled
    HWND window = 0;        // the runner window, once made (0 for a test)
    bool ended = false;     // the runner has finished (its thread is ending)
    Evalue final_result{};  // the script's result, NIL when it never ran
    DWORD runner_thread = 0;
    DWORD script_thread = 0;  // the thread that ran Main
  };

  State Get() const {
    std::lock_guard lock(mutex_);
    return state_;
  }
  template <class F>
  void Update(F f) {
    {
      std::lock_guard lock(mutex_);
      f(state_);
    }
    changed_.notify_all();
  }
  // Waits in real time until pred(state) holds; false on timeout.
  template <class P>
  bool WaitFor(P pred, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pred(state_); });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  State state_;  // guarded by mutex_
};

// ---- starting ----

// Every live runner has a heap of its own, and the heap arena has room for
// this many at once.
inline constexpr int kMaxRunners = 1023;

struct RunnerRequest {
  int show = 1;  // 1: run in a runner window; 0: compile only
  HWND parent = 0;
  std::string script;
  std::vector<ScriptArg> args;
  std::shared_ptr<RunnerOutcome> outcome;  // optional
};

// True when the runner thread was started. Every refusal is reported in a
// message box owned by the parent: no script named, a script that cannot be
// found ("File Error"), arguments past the limits above, kMaxRunners
// runners live, no memory or thread for the runner.
bool StartRunner(const RunnerRequest& request);

// The script file a runner starts for `path`: as given, else in the script
// directory; empty when neither exists.
std::string ResolveScriptPath(const std::string& path);

}  // namespace tvx
