/*
 * Builds the compile error report, shows it in a message box, then throws CompileError to abandon
 * the compilation. The file, line number and line text come from a per-thread reader pointer.
 * ErrorScope sets that pointer and restores the previous one, so a nested scope reports its own
 * file and, once it ends, reporting returns to the outer one.
 */
#include "host/script/compiler/script_error.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "host/script/libsupport/path_resolve.h"
#include "host/script/compiler/source_reader.h"
#include "platform/message_box.h"

namespace tvx::compiler {
namespace {

thread_local const SourceReader* t_reader = nullptr;

std::string Format(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // vsnprintf consumes its list, so the length is measured on a copy. A negative result shows the
  // raw format instead.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return format;
  std::string out(size_t(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(size_t(n));
  return out;
}

std::string Caption() {
  std::string name = t_reader ? FileNameOf(t_reader->FilePath()) : std::string();
  size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  if (dot != std::string::npos) name.resize(dot);
  char caption[TVX_MAX_PATH + 64];
  std::snprintf(caption, sizeof caption, "Script Error -- %s%s (%d):", name.c_str(), ext.c_str(),
                t_reader ? int(t_reader->LineNumber()) : 0);
  return caption;
}

}  // namespace

void ScriptError(const char* format, ...) {
  char head[96];
  // The line text is cut to 80 characters ahead of the message.
  std::snprintf(head, sizeof head, "%.80s\n", t_reader ? t_reader->LineText() : "");
  va_list args;
  va_start(args, format);
  std::string text = head + Format(format, args);
  va_end(args);
  plat::MessageBox(0, text.c_str(), Caption().c_str(), plat::MB_ICONEXCLAMATION | plat::MB_OK);
  throw CompileError{};
}

ErrorScope::ErrorScope(const SourceReader* reader) : previous_(t_reader) { t_reader = reader; }
ErrorScope::~ErrorScope() { t_reader = previous_; }

}  // namespace tvx::compiler
