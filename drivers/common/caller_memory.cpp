#include "drivers/common/caller_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tvx::drv {

namespace {

constexpr size_t kMaxProbe = 4096;  // a pipe takes this much at once

// One pipe per thread: a probe writes through it and reads back.
struct ProbePipe {
  int fd[2] = {-1, -1};
  ProbePipe() {
    if (pipe2(fd, O_CLOEXEC | O_NONBLOCK) != 0) fd[0] = fd[1] = -1;
  }
  ~ProbePipe() {
    if (fd[0] >= 0) close(fd[0]);
    if (fd[1] >= 0) close(fd[1]);
  }
  bool ok() const { return fd[0] >= 0; }
  void Drain() {
    char scratch[256];
    while (read(fd[0], scratch, sizeof scratch) > 0) {}
  }
};

ProbePipe& Pipe() {
  thread_local ProbePipe pipe;
  return pipe;
}

}  // namespace

bool CallerReadable(const void* p, size_t length) {
  if (!p) return false;
  if (length == 0) return true;
  ProbePipe& pipe = Pipe();
  if (!pipe.ok() || length > kMaxProbe) return false;
  ssize_t n = write(pipe.fd[1], p, length);
  pipe.Drain();
  return n == static_cast<ssize_t>(length);
}

bool CallerWrite(void* destination, const void* source, size_t length) {
  if (!destination) return false;
  if (length == 0) return true;
  ProbePipe& pipe = Pipe();
  if (!pipe.ok() || length > kMaxProbe) return false;
  if (write(pipe.fd[1], source, length) != static_cast<ssize_t>(length)) {
    pipe.Drain();
    return false;
  }
  // The kernel copies into the destination, or refuses it whole.
  ssize_t n = read(pipe.fd[0], destination, length);
  pipe.Drain();
  return n == static_cast<ssize_t>(length);
}

}  // namespace tvx::drv
