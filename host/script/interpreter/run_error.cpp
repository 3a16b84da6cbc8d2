// Run-time errors and warnings: composed in the system's words, shown as a
// message box, and (for errors) ended through the interpreter's error exit.
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/script/values/value_internal.h"
#include "platform/message_box.h"
#include "tarvix/native.h"
#include "tarvix/runner.h"

namespace tvx {
namespace {

// "C:\dir\NAME.EXP" -> "NAME" and ".EXP", as the captions show them.
void SplitFileName(const char* path, char* name, size_t name_size, char* ext, size_t ext_size) {
  const char* file = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') file = p + 1;
  const char* dot = std::strrchr(file, '.');
  size_t n = dot ? size_t(dot - file) : std::strlen(file);
  std::snprintf(name, name_size, "%.*s", int(n), file);
  std::snprintf(ext, ext_size, "%s", dot ? dot : "");
}

void Compose(InterpRec* ip, const char* caption_format, const char* format, va_list args) {
  const char* path = ip->file_name ? static_cast<const char*>(TvxPtr(ip->file_name)) : ip->runner->script_path;
  char name[TVX_MAX_PATH], ext[TVX_MAX_PATH];
  SplitFileName(path, name, sizeof name, ext, sizeof ext);
  std::snprintf(ip->caption, sizeof ip->caption, caption_format, name, ext, int(ip->line));
  int used = 0;
  if (ip->selector)
    used = std::snprintf(ip->message, sizeof ip->message, "%s.%s: ", ip->class_name ? ip->class_name : "",
                         ip->selector);
  if (used < 0 || size_t(used) >= sizeof ip->message) used = int(sizeof ip->message) - 1;
  std::vsnprintf(ip->message + used, sizeof ip->message - size_t(used), format, args);
}

// The text added to an error that running out of pool memory caused: a
// script that fills its pool nearly always keeps objects in a cycle.
constexpr const char* kPoolFull =
    "\nScript memory is full; objects and vectors that refer to each other in a cycle are never freed.";

void AddPoolFullHint(InterpRec* ip) {
  size_t used = std::strlen(ip->message);
  if (HeapExhausted(ip->runner ? ip->runner->heap : nullptr))
    std::snprintf(ip->message + used, sizeof ip->message - used, "%s", kPoolFull);
}

// 1: the run ended (error, ExpAbort); 2: it was aborted.
[[noreturn]] void LeaveRun(InterpRec* ip, int code) {
  ReleaseInterrupted();
  if (ip->result_slot) BoolSet(ip->result_slot, 0);
  std::longjmp(ip->error_exit, code);
}

// The interpreter reads the abort flag only where it matters; an error of
// its own that it meets before noticing a pending abort yields to the abort,
// as it would had the flag been read before the failing instruction.
bool AbortOvertakes(InterpRec* ip) { return !ip->in_native && ip->runner && RunnerAborted(ip->runner); }

[[noreturn]] void NoInterpreter(const char* message) {
  // A native raised an error outside any script thread: a defect of ours.
  std::fprintf(stderr, "Runtime Error outside a script:\n%s\n", message);
  std::abort();
}

}  // namespace
}  // namespace tvx

using namespace tvx;

extern "C" {

void RunError(const char* format, ...) {
  InterpRec* ip = TvxCurrentInterp();
  va_list args;
  va_start(args, format);
  if (!ip) {
    char text[TVX_MSG_SIZE];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    NoInterpreter(text);
  }
  if (AbortOvertakes(ip)) {
    va_end(args);
    LeaveRun(ip, 2);
  }
  Compose(ip, "Runtime Error -- %s%s (%d):", format, args);
  va_end(args);
  AddPoolFullHint(ip);
  plat::MessageBox(0, ip->message, ip->caption, plat::MB_ICONEXCLAMATION | plat::MB_OK);
  LeaveRun(ip, 1);
}

void ParameterError(const char* name, int kind) {
  static const char* const kKinds[] = {"error", "invalid type", "invalid value"};
  RunError("%s- %s", name, kKinds[kind >= 0 && kind <= 2 ? kind : 0]);
}

void RunWarning(const char* format, ...) {
  InterpRec* ip = TvxCurrentInterp();
  if (!ip) return;
  va_list args;
  va_start(args, format);
  Compose(ip, "Runtime Warning -- %s%s (%d):", format, args);
  va_end(args);
  plat::MessageBox(0, ip->message, ip->caption, plat::MB_ICONEXCLAMATION | plat::MB_OK);
}

void RunAbort(void) {
  InterpRec* ip = TvxCurrentInterp();
  if (!ip) NoInterpreter("Abort");
  LeaveRun(ip, 1);
}

char* RunStringMake(const char* text) {
  char* s = StringMake(text ? text : "");
  if (!s) RunError("Unable to allocate string");
  return s;
}

}  // extern "C"
