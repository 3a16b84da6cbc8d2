// The disk-full continuation: when the file takes fewer bytes than it was
// given, the output goes on in another file, named by the user in the
// "Disk Full Error" dialog or, when the dialog is cancelled or times out, a
// new temporary file. The new file starts with the line
// "Tarvix-Cont.from OLDPATH" and then takes the bytes the full file did not.
#pragma once
#include <cstddef>

#include "host/data/output_record.h"

namespace tvx::data {

// Writes `rest` (what the full file did not take) to the new file. A second
// failure is not retried: the output is marked failed and false returned.
bool ContinueOutput(OutputRec& o, const char* rest, size_t size);

}  // namespace tvx::data
