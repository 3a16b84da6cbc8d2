// What became of a runner, for whoever started it from C++ (the console
// front end, tests): filled by the runner's threads, read by anyone.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "tarvix/value.h"
#include "tarvix/wintypes.h"

namespace tvx {

class RunnerOutcome {
 public:
  struct State {
    bool compiled = false;  // the script compiled
    HWND window = 0;        // the runner window, once made (0 for a test)
    bool ended = false;     // the runner has finished (its thread is ending)
    Evalue final_result{};  // the script's result, NIL when it never ran
    DWORD runner_thread = 0;
    DWORD script_thread = 0;  // the thread that ran Main
  };

  State Get() const {
    std::lock_guard lock(mutex_);
    return state_;
  }
  template <class F>
  void Update(F f) {
    {
      std::lock_guard lock(mutex_);
      f(state_);
    }
    changed_.notify_all();
  }
  // Waits in real time until pred(state) holds; false on timeout.
  template <class P>
  bool WaitFor(P pred, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pred(state_); });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  State state_;  // guarded by mutex_
};

}  // namespace tvx
