// A data file open for writing, held exclusively: an advisory lock on the
// whole file stands in for opening without sharing, so two runners (or two
// programs that honour the lock) never write into one file at once.
// Owned by the runner whose output it is.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace tvx::data {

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
