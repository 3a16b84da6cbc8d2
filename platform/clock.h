// Time for the whole layer. Every timeout, sleep and timer reads time only
// from the current Clock, so tests and the simulator can run time faster
// than real, or step it by hand.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "tarvix/wintypes.h"

namespace tvx::plat {

class Waiter;

using Duration = std::chrono::nanoseconds;
inline constexpr Duration kForever = Duration::max();

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time since the clock's own start.
  virtual Duration Now() const = 0;
  // Blocks until the waiter is kicked or Now() reaches the deadline; may
  // return early, so callers loop on their own condition.
  virtual void Block(Waiter& waiter, Duration deadline) = 0;
};

// The steady clock of the machine.
class RealClock final : public Clock {
 public:
  RealClock();
  Duration Now() const override;
  void Block(Waiter& waiter, Duration deadline) override;

 private:
  std::chrono::steady_clock::time_point start_;
};

// Virtual time: runs at `factor` times real time (0 = stands still) and can
// be stepped with Advance. Thread-safe; any thread may advance it.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double factor = 0.0);
  ~VirtualClock() override;

  Duration Now() const override;
  void Block(Waiter& waiter, Duration deadline) override;

  void Advance(Duration step);
  void SetFactor(double factor);
  // Number of threads blocked on this clock right now.
  size_t Sleepers() const;
  // Of those, the ones that wake at `deadline` unless kicked. Every blocked
  // thread is a sleeper, idle message loops included; a deadline tells the
  // sleep a test caused from the rest.
  size_t SleepersUntil(Duration deadline) const;
  // Test aid: waits (in real time, at most `real_timeout`) until at least
  // `count` threads are blocked on this clock.
  bool WaitForSleepers(size_t count, std::chrono::milliseconds real_timeout) const;

 private:
  Duration NowLocked() const;
  void KickAllLocked();

  mutable std::mutex mutex_;
  mutable std::condition_variable sleepers_changed_;
  Duration base_virtual_{0};                       // guarded by mutex_
  std::chrono::steady_clock::time_point base_real_;  // guarded by mutex_
  double factor_;                                  // guarded by mutex_
  struct Sleeper {
    Waiter* waiter;
    Duration deadline;
  };
  std::vector<Sleeper> sleepers_;                  // guarded by mutex_
};

// The clock in force: the real clock unless one was installed. Install a
// clock while no thread of the layer is waiting; it must outlive its use.
Clock& CurrentClock();
void SetClock(Clock* clock);  // null restores the real clock

// Installs a clock for a scope (tests).
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) { SetClock(&clock); }
  ~ScopedClock() { SetClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

// Milliseconds since the clock's start, wrapping at 2^32 as GetTickCount does.
DWORD TickCount();
// A deadline `ms` from now on the current clock; INFINITE gives kForever.
Duration DeadlineAfterMs(DWORD ms);
Duration DeadlineAfter(Duration d);

}  // namespace tvx::plat
