/*
 * Wraps a data file opened for writing under an exclusive advisory flock. Every write goes through
 * WriteOnce, which tests can redirect with SetOutputWriteHook to inject failures or short writes.
 * Write retries partial and interrupted writes and returns how many bytes the file took.
 */
#include "host/data/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace tvx::data {

namespace {

std::mutex g_hook_mutex;
OutputWriteHook g_hook;  // guarded by g_hook_mutex; set only by tests
bool g_hooked = false;   // guarded by g_hook_mutex

ssize_t WriteOnce(const std::string& path, int fd, const void* data, size_t size) {
  OutputWriteHook hook;
  {
    std::lock_guard lock(g_hook_mutex);
    // Copied under the mutex and called outside it.
    if (g_hooked) hook = g_hook;
  }
  return hook ? hook(path, fd, data, size) : ::write(fd, data, size);
}

}  // namespace

void SetOutputWriteHook(OutputWriteHook hook) {
  std::lock_guard lock(g_hook_mutex);
  g_hooked = static_cast<bool>(hook);
  g_hook = std::move(hook);
}

bool OutputFile::Open(const std::string& path, Mode mode) {
  Close();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // LOCK_NB makes a file held by another writer fail at once, before the truncate can empty it.
  bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (ok && mode == Mode::kReplace) ok = ::ftruncate(fd, 0) == 0;
  if (ok) ok = ::lseek(fd, 0, SEEK_END) >= 0;
  if (!ok) {
    // Preserved so errno still reports the failing step after close.
    int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

size_t OutputFile::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (fd_ >= 0 && done < size) {
    ssize_t n = WriteOnce(path_, fd_, p + done, size - done);
    // EINTR is retried; a zero or error result stops with a short count.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  return done;
}

bool OutputFile::Sync() { return fd_ >= 0 && ::fdatasync(fd_) == 0; }

bool OutputFile::IsSameFile(const std::string& path) const {
  struct stat mine, other;
  // False when path does not exist or this file is closed.
  return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::stat(path.c_str(), &other) == 0 && mine.st_dev == other.st_dev &&
         mine.st_ino == other.st_ino;
}

void OutputFile::Close() {
  if (fd_ >= 0) ::close(fd_);  // also releases the lock
  fd_ = -1;
  path_.clear();
}

}  // namespace tvx::data
