#include "host/data/output_continuation.h"

#include <string>

#include "host/data/data_file_format.h"
#include "host/data/disk_full.h"
#include "host/data/output_open.h"
#include "host/shell/settings.h"

namespace tvx::data {

namespace {

// Where the output goes on. A name that is the full file itself would
// empty it when opened for replacing, so that answer gets a temporary file
// as a cancel does.
std::string ContinuationPath(OutputRec& o) {
  DiskFullAnswer answer = AskDiskFull(o.owner ? o.owner->window : 0);
  if (!answer.path.empty() && !o.file.IsSameFile(answer.path)) return answer.path;
  return MakeTempFile(answer.directory);
}

bool Fail(OutputRec& o, const std::string& path) {
  o.failed = true;
  o.failed_path = path;
  return false;
}

}  // namespace

bool ContinueOutput(OutputRec& o, const char* rest, size_t size) {
  std::string old = o.file.path();
  std::string line = FieldText((std::string(GszAppName) + "-Cont.from " + old).c_str()) + "\r\n";
  std::string path = ContinuationPath(o);
  if (path.empty()) return Fail(o, old);
  if (!SwitchOutputFile(&o, path)) return Fail(o, path);
  if (o.file.Write(line.data(), line.size()) != line.size() || o.file.Write(rest, size) != size)
    return Fail(o, path);
  return true;
}

}  // namespace tvx::data
