/*
 * Runs one compilation of the calling thread's runner script under a process-wide binary
 * semaphore. ScriptCompileWaiting checks, in order, the runner window through the installed check,
 * the runner's heap and globals, and then the semaphore; each failure on this path shows a message
 * box and returns 0. Compile keeps the reader, tokenizer and parser in its own frame and turns any
 * compile error into false. A guard object releases the semaphore on every exit.
 */
#include "host/script/compiler/compile.h"

#include <atomic>
#include <string>
#include <system_error>

#include "host/script/compiler/parser.h"
#include "host/script/libsupport/path_resolve.h"
#include "host/script/compiler/script_error.h"
#include "host/script/compiler/source_reader.h"
#include "host/script/compiler/tokenizer.h"
#include "platform/message_box.h"
#include "tarvix/runner.h"

namespace tvx {
namespace {

std::atomic<RunnerWindowCheck> g_window_check{nullptr};

void CompilerBox(const char* caption) {
  plat::MessageBox(0, "Compiler Error", caption, plat::MB_ICONERROR | plat::MB_OK);
}

// The script as named, or the file a case-insensitive search finds for it.
std::string ScriptPath(const char* named) {
  // A readable path is used as it is. Otherwise the case-insensitive search result is used, and
  // when the search finds nothing the name goes on unchanged, so the open fails under the name the
  // script gave.
  if (IsReadableFile(named)) return named;
  std::string found = FindFileNoCase("", named);
  return found.empty() ? std::string(named) : found;
}

// The tables, the open files and the code buffer live in this frame, so both
// exits release them.
bool Compile(RunnerRec& runner) {
  using namespace compiler;
  SourceReader reader;
  ErrorScope scope(&reader);
  try {
    Tokenizer tokens(reader);
    Parser parser(tokens, runner.globals);
    // The main file is opened only after the tokenizer and parser exist, and a failed open raises
    // the same CompileError as a syntax error does.
    if (!reader.OpenMain(ScriptPath(runner.script_path))) ScriptError("Can't open file %s", runner.script_path);
    parser.CompileDeclarations();
    return true;
  } catch (const CompileError&) {
    return false;
  } catch (...) {
    // Only running out of memory can get here; no exception may leave.
    try {
      // The report's own exception is caught and dropped by the empty handler below, so nothing
      // leaves Compile.
      ScriptError("Unable to allocate space for %s", "the compiler");
    } catch (...) {
    }
    return false;
  }
}

struct SemaphoreRelease {
  // Releasing in the destructor frees the semaphore whether Compile returns true, returns false or
  // unwinds.
  ~SemaphoreRelease() { CompilerSemaphore().release(); }
};

}  // namespace

std::binary_semaphore& CompilerSemaphore() {
  // A function-local static is created once, on first use; its count of 1 lets only one holder in
  // at a time.
  static std::binary_semaphore semaphore{1};
  return semaphore;
}

void SetRunnerWindowCheck(RunnerWindowCheck check) { g_window_check.store(check); }

int ScriptCompileWaiting(TvxWindow runner_window, std::chrono::milliseconds wait) {
  RunnerWindowCheck check = g_window_check.load();
  // A zero window skips the check, and with no check installed any window passes.
  if (runner_window && check && !check(runner_window)) {
    CompilerBox("No runner window!");
    return 0;
  }
  RunnerRec* runner = TvxCurrentRunner();
  if (!runner || !runner->heap || !runner->globals) {
    CompilerBox("No runner data supplied!");
    return 0;
  }
  try {
    // Waits up to the given time (ScriptCompile passes 10000 ms); a std::system_error thrown by
    // the wait is caught below.
    if (!CompilerSemaphore().try_acquire_for(wait)) {
      CompilerBox("Compiler wait timeout");
      return 0;
    }
  } catch (const std::system_error&) {
    CompilerBox("Could not wait for semaphore");
    return 0;
  }
  // Constructed only after the acquire has succeeded, so a wait that timed out never releases a
  // count it does not hold.
  SemaphoreRelease release;
  return Compile(*runner) ? 1 : 0;
}

}  // namespace tvx

extern "C" int ScriptCompile(TvxWindow runner_window) {
  return tvx::ScriptCompileWaiting(runner_window, std::chrono::milliseconds(10000));
}
