// Opening and closing data files: OUTPUT's Open, Append and Close, the
// runner's current output, and the file switch of the disk-full
// continuation. Called on the runner's script thread.
#pragma once
#include <string>

#include "host/data/output_record.h"

namespace tvx::data {

// The file a data file name stands for: backslashes read as slashes, a
// relative name taken in the data directory, and an existing file whose
// name differs only in case taken as the file meant.
std::string DataFilePath(const char* name);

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

}  // namespace tvx::data
