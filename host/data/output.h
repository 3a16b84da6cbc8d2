// Data files: the OUTPUT object's record, the file it writes, opening and
// closing it as a runner's current output, and writing lines into it.
//
// Threads: an OUTPUT object belongs to its runner's script thread. While it
// is a runner's current output (owner set, runner->output pointing here) only
// that runner's threads write through it, one at a time; nothing here locks.
#pragma once
#include <sys/types.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "host/script/numtext/number_format.h"
#include "tarvix/runner.h"
#include "tarvix/types.h"
#include "tarvix/value.h"

#define TVX_OUTPUT_PROMPT_MAX 27
#define TVX_OUTPUT_NAME_MAX (TVX_MAX_PATH - 1)

namespace tvx::data {

// A data file open for writing, held exclusively: an advisory lock on the
// whole file stands in for opening without sharing, so two runners (or two
// programs that honour the lock) never write into one file at once.
class OutputFile {
 public:
  enum class Mode { kReplace, kAppend };

  OutputFile() = default;
  ~OutputFile() { Close(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path` (created when missing) and takes the lock; only then is a
  // replaced file emptied, so a file that another writer holds is never
  // touched. False, with errno set, on failure; the file is then closed.
  bool Open(const std::string& path, Mode mode);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // Writes all of data, or as much as the file system takes: the bytes
  // written. Fewer than size means the rest could not be written.
  size_t Write(const void* data, size_t size);
  // Pushes what was written to the disk.
  bool Sync();
  // Whether `path` names this open file (an existing file, compared by
  // device and inode).
  bool IsSameFile(const std::string& path) const;
  void Close();

 private:
  int fd_ = -1;
  std::string path_;
};

// Fault injection for tests: every write of every OutputFile goes through
// the hook (path of the file, its descriptor, the bytes) and takes its
// result as write(2)'s. An empty hook restores plain write(2).
using OutputWriteHook = std::function<ssize_t(const std::string& path, int fd, const void* data, size_t size)>;
void SetOutputWriteHook(OutputWriteHook hook);

}  // namespace tvx::data

// The native data of an OUTPUT object: the data file a script names, and
// while it is open, the file and the lines not yet handed to it.
struct OutputRec {
  char prompt[TVX_OUTPUT_PROMPT_MAX + 1] = {};  // the label of its Setup widget
  char file_name[TVX_MAX_PATH] = {};           // as the script or the dialog gave it
  tvx::data::OutputFile file;                  // closed while the object is not open
  int32_t commit = 0;                          // nonzero: every line group goes to the disk
  int widget_unit = 0;                         // of its Setup widget: the last SetUnits

  RunnerRec* owner = nullptr;  // the runner whose current output this is, or none
  // Lines written since the last hand-over to the file; allocated at the
  // first open. A table of 65535 rows (6 MB) goes out in buffer-sized
  // pieces, not a call per row: bench_output then finds number formatting
  // about 90% of a table print's time.
  std::unique_ptr<char[]> buffer;
  size_t used = 0;
  // A write failed and could not be continued: later lines are dropped, and
  // the failure is raised once, by OutCommit or when the output closes.
  bool failed = false;
  bool failure_reported = false;
  std::string failed_path;

  static constexpr size_t kBufferSize = 64 * 1024;
};

namespace tvx::data {

// ---- The object ----

// A new OUTPUT object of the class `cls` (a CLASS value), tagged `tag`
// (empty: "OUTPUT"), with the file name (up to 259 characters) and prompt
// (up to 27). None when memory runs out; raises only what ObjectNew raises.
ObjectRec* MakeOutputObject(const Evalue* cls, const char* tag, const char* file_name, const char* prompt);
// The record of an OUTPUT object made here, or none for any other value.
OutputRec* OutputOfValue(const Evalue* v);
// Stores a file name, cut to 259 characters.
void SetOutputFileName(OutputRec* o, const char* name);

// ---- Opening and closing (the runner's script thread) ----

// The file a data file name stands for: backslashes read as slashes, a
// relative name taken in the data directory, and an existing file whose
// name differs only in case taken as the file meant. Empty for a relative
// name while there is no data directory (DataDir unset, refused or not a
// full path): such a name is never taken in the current directory.
std::string DataFilePath(const char* name);
// The box, captioned `caption`, for a name DataFilePath could not place.
void ShowNoDataDirectory(TvxWindow owner, const char* caption, const char* name);

// Opens o's file, replacing it (after the replace question unless force)
// or appending to it, and makes o the runner's current output. The runner's
// previous current output must be closed already. False after the box that
// says why, or when the question was answered No.
bool OpenOutput(RunnerRec* r, OutputRec* o, bool append, bool force);

// Closes the runner's current output, if any, after writing its pending
// lines. False when lines were lost (a write failure not yet reported);
// *lost then names the file.
bool CloseOutput(RunnerRec* r, std::string* lost);
// The same where nothing may raise (the object goes away): a loss is shown
// in a box.
void CloseOutputAtEnd(RunnerRec* r);

// The disk-full switch: closes o's full file and opens `path` in its place,
// replacing any file there, as o's file name. False after the box that says
// why.
bool SwitchOutputFile(OutputRec* o, const std::string& path);

// ---- Writing (the writing runner's threads) ----
// Lines gather in the output's buffer and go to the file when the buffer
// fills, at the end of each line group (OutCommit) and at closing. A short
// write there starts the disk-full continuation.

// The calling thread's runner's current output when it can take lines:
// open and not failed. None otherwise.
OutputRec* WritableOutput();

void WriteText(OutputRec& o, const char* text, size_t size);
// Formatted with the system's formatter; the text may be of any length.
void WriteFormatV(OutputRec& o, const char* format, va_list args);
void WriteFormatArgs(OutputRec& o, const char* format, std::span<const FormatArg> args);

// Hands the buffered lines to the file. False when the output has failed.
bool FlushOutput(OutputRec& o);
// The same, then to the disk when the output's commit flag is set.
bool CommitOutput(OutputRec& o);

}  // namespace tvx::data
