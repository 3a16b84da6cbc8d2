/*
 * Writes a runner's data file through an OUTPUT object. OpenOutput resolves the name against the
 * data directory, takes an exclusive lock on the file and makes the record the runner's current
 * output. Formatted and raw writes gather in a 64 KB buffer. FlushOutput hands the buffer to the
 * file when it fills, on commit and on close; a short write there moves the output on to a
 * continuation file. A write that cannot be continued marks the record failed, drops later lines
 * and is reported once, by OutCommit or by CloseOutput's caller. CloseOutput flushes, releases the
 * file and detaches the record from its runner.
 */
#include "host/data/output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <utility>

#include "host/config/settings.h"
#include "host/config/shell_link.h"
#include "host/data/disk_full.h"
#include "host/data/table.h"
#include "host/script/libsupport/path_resolve.h"
#include "platform/message_box.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "tarvix/numtext.h"
#include "tarvix/output.h"
#include "tarvix/runner_window.h"

namespace tvx::data {

namespace {

std::mutex g_hook_mutex;
OutputWriteHook g_hook;  // guarded by g_hook_mutex; set only by tests
bool g_hooked = false;   // guarded by g_hook_mutex

ssize_t WriteOnce(const std::string& path, int fd, const void* data, size_t size) {
  OutputWriteHook hook;
  {
    std::lock_guard lock(g_hook_mutex);
    // The hook is copied under the mutex and called outside it, so a slow hook never blocks
    // SetOutputWriteHook.
    if (g_hooked) hook = g_hook;
  }
  return hook ? hook(path, fd, data, size) : ::write(fd, data, size);
}

}  // namespace

void SetOutputWriteHook(OutputWriteHook hook) {
  std::lock_guard lock(g_hook_mutex);
  g_hooked = static_cast<bool>(hook);
  g_hook = std::move(hook);
}

bool OutputFile::Open(const std::string& path, Mode mode) {
  Close();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // Non-blocking: a file locked by another writer fails at once instead of waiting.
  bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (ok && mode == Mode::kReplace) ok = ::ftruncate(fd, 0) == 0;
  // Puts appended writes after the existing content; after a truncate this is offset 0.
  if (ok) ok = ::lseek(fd, 0, SEEK_END) >= 0;
  if (!ok) {
    // errno is kept across close so the caller sees why open, lock, truncate or seek failed.
    int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

size_t OutputFile::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (fd_ >= 0 && done < size) {
    ssize_t n = WriteOnce(path_, fd_, p + done, size - done);
    // Interrupted writes are retried. A zero or failed write ends the loop, and the caller sees
    // the shortfall in the returned count.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  return done;
}

bool OutputFile::Sync() { return fd_ >= 0 && ::fdatasync(fd_) == 0; }

bool OutputFile::IsSameFile(const std::string& path) const {
  struct stat mine, other;
  return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::stat(path.c_str(), &other) == 0 && mine.st_dev == other.st_dev &&
         mine.st_ino == other.st_ino;
}

void OutputFile::Close() {
  if (fd_ >= 0) ::close(fd_);  // also releases the lock
  fd_ = -1;
  path_.clear();
}

namespace {

// Destroying an OUTPUT object closes the current output only when it is
// this object; any other current output of the runner stays open.
void DestroyOutputObject(ObjectRec* object) {
  auto* o = static_cast<OutputRec*>(object->data);
  if (o->owner && o->owner->output == o) CloseOutputAtEnd(o->owner);
  delete o;
}

}  // namespace

// If ObjectNew fails, o is deleted here because no object owns it yet.
ObjectRec* MakeOutputObject(const Evalue* cls, const char* tag, const char* file_name, const char* prompt) {
  auto* o = new (std::nothrow) OutputRec;
  if (!o) return nullptr;
  SetOutputFileName(o, file_name);
  CopyText(o->prompt, prompt, TVX_OUTPUT_PROMPT_MAX);
  ObjectRec* object = ObjectNew(cls, o, DestroyOutputObject);
  if (!object) {
    delete o;
    return nullptr;
  }
  SetTag(object->tag, tag, "OUTPUT");
  return object;
}

OutputRec* OutputOfValue(const Evalue* v) {
  ObjectRec* object = EvalueObject(v);
  // Only objects whose destroy function is DestroyOutputObject count as OUTPUT objects.
  return object && object->destroy == DestroyOutputObject ? static_cast<OutputRec*>(object->data) : nullptr;
}

void SetOutputFileName(OutputRec* o, const char* name) { CopyText(o->file_name, name, TVX_OUTPUT_NAME_MAX); }

namespace {

constexpr const char* kCaption = "Output";

TvxWindow OwnerOf(const RunnerRec* r) { return r ? r->window : 0; }

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void ShowBox(TvxWindow owner, const char* format, const std::string& text, unsigned style) {
  char message[160];
  // %.100s keeps the formatted text within the 160-byte buffer.
  lsprintf(message, sizeof message, format, text.c_str());
  plat::MessageBox(owner, message, kCaption, style);
}

bool AskReplace(TvxWindow owner, const std::string& path) {
  char question[160];
  lsprintf(question, sizeof question, "Replace existing file %.100s", FileNameOf(path).c_str());
  return plat::MessageBox(owner, question, kCaption, plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES;
}

bool EnsureBuffer(OutputRec* o) {
  // The buffer is allocated once and kept across reopenings; only the fill count is reset.
  if (!o->buffer) o->buffer.reset(new (std::nothrow) char[OutputRec::kBufferSize]);
  o->used = 0;
  return o->buffer != nullptr;
}

// Start-up sets a full path or nothing; a relative one would be taken in
// whatever the current directory happens to be.
bool HasDataDirectory() { return GszDataDir[0] == '/'; }

// The main window keeps the closed file at the top of its list of data files.
void TellMainWindow(const std::string& path) {
  if (GhMainWnd && plat::IsWindow(GhMainWnd))
    plat::SendMessage(GhMainWnd, shell::kRecentData, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

}  // namespace

std::string DataFilePath(const char* name) {
  // With GszDataDir "/d/" and name "x.txt" the path becomes "/d/x.txt". If that file does not
  // exist, a file whose name differs only in case is used instead.
  std::string path = NormalizeSlashes(name ? name : "");
  if (path.empty() || path[0] != '/') {
    if (!HasDataDirectory()) return {};
    path = std::string(GszDataDir) + path;
  }
  if (!Exists(path))
    if (std::string match = FindFileNoCase("", path); !match.empty()) path = match;
  return path;
}

void ShowNoDataDirectory(TvxWindow owner, const char* caption, const char* name) {
  char message[256];
  lsprintf(message, sizeof message,
           "Unable to open %.100s: there is no data directory. DataDir must be a full path of at most %d "
           "characters.",
           name, int(kDirectoryMax));
  plat::MessageBox(owner, message, caption, plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

bool OpenOutput(RunnerRec* r, OutputRec* o, bool append, bool force) {
  std::string path = DataFilePath(o->file_name);
  if (path.empty()) {
    ShowNoDataDirectory(OwnerOf(r), kCaption, o->file_name);
    return false;
  }
  if (HasDataDirectory()) {
    std::error_code ignored;
    // Errors are ignored here; a directory that cannot be made shows up as the open failure below.
    std::filesystem::create_directories(GszDataDir, ignored);
  }
  // Appending never asks. Replacing asks only when the file already exists and force is unset.
  if (!append && !force && Exists(path) && !AskReplace(OwnerOf(r), path)) return false;
  auto mode = append ? OutputFile::Mode::kAppend : OutputFile::Mode::kReplace;
  // The buffer comes before the file, so a failed allocation leaves no file locked.
  if (!EnsureBuffer(o) || !o->file.Open(path, mode)) {
    ShowBox(OwnerOf(r), "Unable to open %.100s", path, plat::MB_OK | plat::MB_ICONEXCLAMATION);
    return false;
  }
  // A reopened record starts with no pending failure.
  o->failed = o->failure_reported = false;
  o->failed_path.clear();
  o->owner = r;
  r->output = o;
  if (r->window) RunnerSetCaption(r->window, path.c_str());
  return true;
}

bool CloseOutput(RunnerRec* r, std::string* lost) {
  OutputRec* o = r->output;
  if (!o) return true;
  FlushOutput(*o);
  // A failure already raised by OutCommit does not count as a loss again.
  bool ok = !o->failed || o->failure_reported;
  if (!ok && lost) *lost = o->failed_path;
  // The path is copied before Close clears it.
  std::string path = o->file.path();
  o->file.Close();
  o->used = 0;
  o->failed = o->failure_reported = false;
  o->owner = nullptr;
  r->output = nullptr;
  if (r->window) RunnerSetCaption(r->window, nullptr);
  if (!path.empty()) TellMainWindow(path);
  return ok;
}

void CloseOutputAtEnd(RunnerRec* r) {
  std::string lost;
  if (!CloseOutput(r, &lost))
    ShowBox(OwnerOf(r), "Unable to write %.100s", lost, plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

bool SwitchOutputFile(OutputRec* o, const std::string& path) {
  o->file.Close();
  // SetOutputFileName runs only after a successful open, so the name stays that of the full file
  // when switching fails.
  if (!o->file.Open(path, OutputFile::Mode::kReplace)) {
    ShowBox(OwnerOf(o->owner), "Unable to open %.100s", path, plat::MB_OK | plat::MB_ICONEXCLAMATION);
    return false;
  }
  SetOutputFileName(o, path.c_str());
  if (o->owner && o->owner->window) RunnerSetCaption(o->owner->window, path.c_str());
  return true;
}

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
  // Flushing when less than kLineRoom remains keeps most lines on the single formatting pass.
  if (OutputRec::kBufferSize - o.used < kLineRoom && !FlushOutput(o)) return;
  char* at = o.buffer.get() + o.used;
  size_t room = OutputRec::kBufferSize - o.used;
  size_t n = Stored(format(at, room), at, room);
  // n + 1 < room leaves space for the terminator. n == room - 1 could be a cut line, so it takes
  // the slow path. Example: room 1536, n 2000 → retry in 3072 bytes, where 2001 < 3072 fits.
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
  // Long text goes through WriteText, which flushes as often as needed.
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
    // The buffer is handed over only when completely full, so a long text spans several flushes.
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
    // The formatter may run more than once, and a va_list can be consumed only once, so each
    // attempt works on a fresh copy.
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
    // Pending lines of a failed output are dropped, not written.
    o.used = 0;
    return false;
  }
  if (o.used == 0) return true;
  size_t done = o.file.Write(o.buffer.get(), o.used);
  // used is zeroed before ContinueOutput, which writes the unwritten tail straight to the new
  // file. Example: used 65536, done 40000 → 25536 bytes from offset 40000 go on.
  size_t used = std::exchange(o.used, 0);
  // The part already written stays in the full file; only the rest goes on.
  return done == used || ContinueOutput(o, o.buffer.get() + done, used - done);
}

bool CommitOutput(OutputRec& o) {
  if (!FlushOutput(o)) return false;
  // A sync that fails marks the output failed, the same as a lost write.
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
  // Lines are dropped silently when there is no writable output.
  if (OutputRec* o = WritableOutput()) WriteFormatV(*o, format, args);
}

void OutCommit(void) {
  RunnerRec* r = TvxCurrentRunner();
  OutputRec* o = r ? r->output : nullptr;
  if (!o) RunError("No output file designated.");
  CommitOutput(*o);
  if (o->failed && !o->failure_reported) {
    // Marked before RunError so the failure is raised only once.
    o->failure_reported = true;
    RunError("Unable to write %.100s", o->failed_path.c_str());
  }
}

}  // extern "C"
