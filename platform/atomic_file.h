// Whole-file reading and replacement for settings files. Only regular files
// are read or replaced: a FIFO would block the reader until some writer
// came, a device such as /dev/zero never ends, and replacing a device node
// by a file would break whatever uses it. What is read is capped, so a file
// that keeps growing cannot exhaust memory.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tvx::plat {

// Far beyond any INI file, small enough to read at once.
constexpr size_t kMaxSettingsFileSize = 4u << 20;

enum class FileRefusal {
  kNone,
  kMissing,     // nothing there (or a directory on the way is missing)
  kNotRegular,  // a FIFO, device, socket or directory
  kTooLarge,    // more than the limit
  kUnreadable,  // it exists but cannot be opened or read (errno kept)
};

struct FileRead {
  FileRefusal refusal = FileRefusal::kNone;
  int error = 0;     // errno, for kUnreadable
  std::string text;  // the contents, when refusal is kNone
};

// Never blocks: the file is opened without waiting for a writer and checked
// before a byte is read.
FileRead ReadRegularFile(const std::filesystem::path& path, size_t limit = kMaxSettingsFileSize);
// The whole file, or null when it cannot be read or is refused.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// The new contents go to a temporary file in the same directory, are flushed
// to disk and renamed over the old file, so no reader ever sees half a file.
// A link is kept and its target replaced; a target that exists and is not a
// regular file is left alone (EINVAL). On failure the old file is left as it
// was, the temporary file is removed, and the errno value is returned in
// *error (if given).
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view contents,
                           int* error = nullptr);

// An advisory lock (flock) on the file "." + name + ".lock" beside `path`,
// shared by every process that rewrites the file with read-change-write, so
// none loses another's update. The lock file is made when missing (mode
// 0600, never through a link) and left in place: removing it would let two
// writers lock two different files. Held until destruction; held() is false
// when the lock file could not be made (a missing or read-only directory):
// the write that follows then fails or is alone anyway.
class CrossProcessLock {
 public:
  explicit CrossProcessLock(const std::filesystem::path& path);
  ~CrossProcessLock();
  CrossProcessLock(const CrossProcessLock&) = delete;
  CrossProcessLock& operator=(const CrossProcessLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// "not a regular file", "larger than 4 MiB", the system's text for the
// error: the end of a message that names the file.
std::string RefusalText(const FileRead& read);

}  // namespace tvx::plat
