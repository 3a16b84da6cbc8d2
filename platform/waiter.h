// The one place where a thread of this layer blocks. Everything that can end
// a wait (an object signalled, a message queued, a send answered, the clock
// advanced, an alert) kicks the waiting thread's Waiter; the woken thread
// then re-checks what it waits for, so a kick is only ever a hint.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace tvx::plat {

// Owned by one thread (its ThreadState); kicked from any thread.
// Lock order: whoever kicks may hold its own lock (an object's, a clock's);
// the owner never holds this waiter's mutex while taking another lock.
class Waiter {
 public:
  void Kick() {
    {
      std::lock_guard lock(mutex_);
      kicked_ = true;
    }
    cv_.notify_all();
  }

  // Forgets earlier kicks; call before checking the conditions of a wait.
  void Rearm() {
    std::lock_guard lock(mutex_);
    kicked_ = false;
  }

  // Blocks until kicked or, when given, until the real-time deadline.
  void BlockUntil(std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    if (deadline)
      cv_.wait_until(lock, *deadline, [this] { return kicked_; });
    else
      cv_.wait(lock, [this] { return kicked_; });
    kicked_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool kicked_ = false;
};

}  // namespace tvx::plat
