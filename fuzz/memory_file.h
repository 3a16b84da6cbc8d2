// A file that lives in memory (memfd) but has a path, for code that only
// opens files by name: /proc/self/fd/N reopens it with its own offset.
// Lets a fuzzer hand each input to a file reader without touching the disk.
//
// Thread: the fuzzer's one thread.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tvx::fuzz {

class MemoryFile {
 public:
  explicit MemoryFile(const char* name);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  const std::string& path() const { return path_; }
  // The file's whole contents become `bytes`.
  void Replace(std::string_view bytes);
  size_t Size() const;
  // Bytes from `offset` to the end, as written by whoever opened the path.
  std::string From(size_t offset) const;

 private:
  int fd_;
  std::string path_;
};

}  // namespace tvx::fuzz
