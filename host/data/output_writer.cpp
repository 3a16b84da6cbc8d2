#include "host/data/output_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "host/data/output_continuation.h"
#include "tarvix/output.h"

namespace tvx::data {

namespace {

// Below this much room a line is not started in the buffer: nearly every
// line fits, so the slow path (a line longer than the room) stays rare.
constexpr size_t kLineRoom = 1024;

// How many characters a formatting call stored; an unknown conversion ends
// the text where it stood.
size_t Stored(int result, const char* out, size_t size) {
  return result >= 0 ? size_t(result) : strnlen(out, size);
}

// format(out, size) formats into out; retried with more room until the
// text fits, so no line is ever cut.
template <class Format>
void WriteFormatted(OutputRec& o, Format format) {
  if (o.failed) return;
  if (OutputRec::kBufferSize - o.used < kLineRoom && !FlushOutput(o)) return;
  char* at = o.buffer.get() + o.used;
  size_t room = OutputRec::kBufferSize - o.used;
  size_t n = Stored(format(at, room), at, room);
  if (n + 1 < room) {
    o.used += n;
    return;
  }
  std::string text(room * 2, '\0');
  for (;;) {
    n = Stored(format(text.data(), text.size()), text.data(), text.size());
    if (n + 1 < text.size()) break;
    text.resize(text.size() * 2);
  }
  WriteText(o, text.data(), n);
}

}  // namespace

OutputRec* WritableOutput() {
  RunnerRec* r = TvxCurrentRunner();
  OutputRec* o = r ? r->output : nullptr;
  return o && o->file.IsOpen() && !o->failed ? o : nullptr;
}

void WriteText(OutputRec& o, const char* text, size_t size) {
  while (size > 0 && !o.failed) {
    if (o.used == OutputRec::kBufferSize && !FlushOutput(o)) return;
    size_t n = std::min(size, OutputRec::kBufferSize - o.used);
    std::memcpy(o.buffer.get() + o.used, text, n);
    o.used += n;
    text += n;
    size -= n;
  }
}

void WriteFormatV(OutputRec& o, const char* format, va_list args) {
  WriteFormatted(o, [&](char* out, size_t size) {
    va_list copy;
    va_copy(copy, args);
    int n = FormatV(out, size, format, copy);
    va_end(copy);
    return n;
  });
}

void WriteFormatArgs(OutputRec& o, const char* format, std::span<const FormatArg> args) {
  WriteFormatted(o, [&](char* out, size_t size) { return FormatArgs(out, size, format, args); });
}

bool FlushOutput(OutputRec& o) {
  if (o.failed) {
    o.used = 0;
    return false;
  }
  if (o.used == 0) return true;
  size_t done = o.file.Write(o.buffer.get(), o.used);
  size_t used = std::exchange(o.used, 0);
  // The part already written stays in the full file; only the rest goes on.
  return done == used || ContinueOutput(o, o.buffer.get() + done, used - done);
}

bool CommitOutput(OutputRec& o) {
  if (!FlushOutput(o)) return false;
  if (o.commit && !o.file.Sync()) {
    o.failed = true;
    o.failed_path = o.file.path();
  }
  return !o.failed;
}

}  // namespace tvx::data

using namespace tvx::data;

extern "C" {

void Out(const char* format, ...) {
  va_list args;
  va_start(args, format);
  OutV(format, args);
  va_end(args);
}

void OutV(const char* format, va_list args) {
  if (OutputRec* o = WritableOutput()) WriteFormatV(*o, format, args);
}

void OutCommit(void) {
  RunnerRec* r = TvxCurrentRunner();
  OutputRec* o = r ? r->output : nullptr;
  if (!o) RunError("No output file designated.");
  CommitOutput(*o);
  if (o->failed && !o->failure_reported) {
    o->failure_reported = true;
    RunError("Unable to write %.100s", o->failed_path.c_str());
  }
}

}  // extern "C"
