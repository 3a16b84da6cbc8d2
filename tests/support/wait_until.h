// Waiting in a test for a state that another thread brings about. Every
// wait has a deadline in real time, so a fault fails a check instead of
// hanging the test program.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <thread>
#include <vector>

namespace tvx::test {

// Long enough for a loaded two-core machine under a sanitizer; a state that
// has not come by then is not coming.
inline constexpr std::chrono::milliseconds kWaitLimit{20000};

// Polls `pred` until it holds or `timeout` has passed; whether it held.
template <class Pred>
bool WaitUntil(Pred pred, std::chrono::steady_clock::duration timeout = kWaitLimit) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (int round = 0; !pred(); ++round) {
    if (std::chrono::steady_clock::now() >= deadline) return pred();
    // Most states come within a few rounds; after that, back off so that
    // the thread being waited for gets the core.
    if (round < 100)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// The calling thread's id in the kernel, for ThreadIsBlocked.
pid_t KernelThreadId();
// The kernel ids of this process's threads, in ascending order.
std::vector<pid_t> KernelThreads();

// Whether a thread of this process is asleep in the kernel (a futex, a
// pipe, a poll) rather than running or ready to run. Set a flag right
// before the blocking call and wait for both: the thread then sleeps in
// that call, not somewhere on its way to it.
bool ThreadIsBlocked(pid_t tid);

}  // namespace tvx::test
