// The native data of an OUTPUT object: the data file a script names, and
// while it is open, the file and the lines not yet handed to it.
//
// Threads: an OUTPUT object belongs to its runner's script thread. While it
// is a runner's current output (owner set, runner->output pointing here) only
// that runner's threads write through it, one at a time; nothing here locks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/data/output_file.h"
#include "tarvix/runner.h"
#include "tarvix/types.h"
#include "tarvix/value.h"

#define TVX_OUTPUT_PROMPT_MAX 27
#define TVX_OUTPUT_NAME_MAX (TVX_MAX_PATH - 1)

struct OutputRec {
  char prompt[TVX_OUTPUT_PROMPT_MAX + 1] = {};  // the label of its Setup widget
  char file_name[TVX_MAX_PATH] = {};           // as the script or the dialog gave it
  tvx::data::OutputFile file;                  // closed while the object is not open
  int32_t commit = 0;                          // nonzero: every line group goes to the disk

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

// A new OUTPUT object of the class `cls` (a CLASS value), tagged `tag`
// (empty: "OUTPUT"), with the file name (up to 259 characters) and prompt
// (up to 27). None when memory runs out; raises only what ObjectNew raises.
ObjectRec* MakeOutputObject(const Evalue* cls, const char* tag, const char* file_name, const char* prompt);
// The record of an OUTPUT object made here, or none for any other value.
OutputRec* OutputOfValue(const Evalue* v);
// Stores a file name, cut to 259 characters.
void SetOutputFileName(OutputRec* o, const char* name);

}  // namespace tvx::data
