/*
 * Backs MemoryFile with an anonymous memfd whose /proc/self/fd path lets name-based readers open
 * it. Replace writes the contents, Size and From read back whatever the file holds, and any failed
 * system call aborts.
 */
#include "fuzz/memory_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tvx::fuzz {

namespace {
[[noreturn]] void Die(const char* what) {
  std::perror(what);
  std::abort();
}
}  // namespace

MemoryFile::MemoryFile(const char* name) : fd_(memfd_create(name, MFD_CLOEXEC)) {
  if (fd_ < 0) Die("memfd_create");
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { close(fd_); }

void MemoryFile::Replace(std::string_view bytes) {
  // Truncating first drops an old, longer tail. pwrite at explicit offsets leaves the descriptor's
  // own offset untouched and loops over partial writes.
  if (ftruncate(fd_, 0) != 0) Die("ftruncate");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = pwrite(fd_, bytes.data() + done, bytes.size() - done, off_t(done));
    if (n <= 0) Die("pwrite");
    done += size_t(n);
  }
}

size_t MemoryFile::Size() const {
  struct stat st;
  if (fstat(fd_, &st) != 0) Die("fstat");
  return size_t(st.st_size);
}

std::string MemoryFile::From(size_t offset) const {
  size_t size = Size();
  // An offset at or past the end yields an empty string.
  std::string out(size > offset ? size - offset : 0, '\0');
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = pread(fd_, out.data() + done, out.size() - done, off_t(offset + done));
    if (n <= 0) Die("pread");
    done += size_t(n);
  }
  return out;
}

}  // namespace tvx::fuzz
