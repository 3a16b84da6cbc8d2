// A deadline for a step that must not block (reading a FIFO, a device). A
// blocked system call cannot be cancelled from the test, so when the step
// has not finished in time the watchdog names it and ends the test program
// with a failure, instead of leaving it hanging until an outer timeout.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/wait_until.h"

namespace tvx::test {

class Deadline {
 public:
  explicit Deadline(std::string what, std::chrono::milliseconds limit = kWaitLimit)
      : what_(std::move(what)), watchdog_([this, limit] { Watch(limit); }) {}
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_one();
    watchdog_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  void Watch(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (cv_.wait_for(lock, limit, [this] { return done_; })) return;
    std::fprintf(stderr, "FAILED: %s did not finish within %lld ms\n", what_.c_str(),
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(1);
  }

  std::string what_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread watchdog_;  // last: it may run as soon as it is made
};

}  // namespace tvx::test
