// The compiler's error report: one message box naming the file, the line and
// the line's text, then the compilation is abandoned.
//
// Thread: the compiling runner thread; the reader in scope is per thread.
#pragma once
#include "tarvix/native.h"

namespace tvx::compiler {

class SourceReader;

// Thrown by ScriptError; ScriptCompile catches it. Nothing else may.
struct CompileError {};

// Reports a compile error and leaves to the compilation's error exit.
[[noreturn]] void ScriptError(const char* format, ...) TVX_PRINTF(1, 2);

// Makes reader the source of the file, line and text that ScriptError shows,
// for the lifetime of the scope.
class ErrorScope {
 public:
  explicit ErrorScope(const SourceReader* reader);
  ~ErrorScope();
  ErrorScope(const ErrorScope&) = delete;
  ErrorScope& operator=(const ErrorScope&) = delete;

 private:
  const SourceReader* previous_;
};

}  // namespace tvx::compiler
