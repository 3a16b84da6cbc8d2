// Writing into the current output: lines gather in the output's buffer and
// go to the file when the buffer fills, at the end of each line group
// (OutCommit) and at closing. A short write there starts the disk-full
// continuation. Runs on the writing runner's threads only.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <span>

#include "host/data/output_record.h"
#include "host/script/number_format.h"

namespace tvx::data {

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
