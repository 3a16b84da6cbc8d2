/*
 * Supplies the layer's time source: an atomic pointer selects an installed Clock, or else a real
 * clock that is created on first use, and TickCount and the deadline helpers read whichever clock
 * is current. RealClock measures time from its construction. VirtualClock keeps a virtual base,
 * the real instant that base was taken and a speed factor, all under one mutex. Its Block
 * registers the waiter as a sleeper and turns the virtual deadline into a real one when it can;
 * Advance and SetFactor kick every sleeper so each one rechecks.
 */
#include "platform/clock.h"

#include <algorithm>
#include <atomic>

#include "platform/waiter.h"

namespace tvx::plat {

namespace {
using Steady = std::chrono::steady_clock;

// Null means the real clock. The clock is stored with release and loaded with acquire, so a thread
// that sees a new clock also sees it fully built.
std::atomic<Clock*> g_clock{nullptr};

RealClock& TheRealClock() {  // never destroyed: threads may outlive main()
  static auto* clock = new RealClock;
  return *clock;
}
}  // namespace

RealClock::RealClock() : start_(Steady::now()) {}

Duration RealClock::Now() const { return Steady::now() - start_; }

void RealClock::Block(Waiter& waiter, Duration deadline) {
  // Deadlines are offsets from start_. kForever maps to no time limit, because start_ +
  // Duration::max() would overflow.
  if (deadline == kForever)
    waiter.BlockUntil(std::nullopt);
  else
    waiter.BlockUntil(start_ + deadline);
}

VirtualClock::VirtualClock(double factor) : base_real_(Steady::now()), factor_(std::max(0.0, factor)) {}

VirtualClock::~VirtualClock() = default;

Duration VirtualClock::NowLocked() const {
  // A stopped clock returns the base alone. Otherwise the real time since base_real_ is scaled:
  // with factor 2 and 3 ms elapsed, Now is base_virtual_ + 6 ms.
  if (factor_ == 0.0) return base_virtual_;
  auto real = std::chrono::duration<double, std::nano>(Steady::now() - base_real_);
  return base_virtual_ + std::chrono::duration_cast<Duration>(real * factor_);
}

Duration VirtualClock::Now() const {
  std::lock_guard lock(mutex_);
  return NowLocked();
}

void VirtualClock::Block(Waiter& waiter, Duration deadline) {
  std::optional<Steady::time_point> real_deadline;
  {
    std::lock_guard lock(mutex_);
    Duration now = NowLocked();
    if (now >= deadline) return;
    // The virtual time left is divided by the factor: 10 ms left at factor 2 gives a real deadline
    // 5 ms away. With factor 0, or with kForever, there is no real deadline and only a kick ends
    // the wait.
    if (factor_ > 0.0 && deadline != kForever) {
      auto left = std::chrono::duration<double, std::nano>(deadline - now) / factor_;
      real_deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(left);
    }
    sleepers_.push_back({&waiter, deadline});
  }
  sleepers_changed_.notify_all();
  // A step between registering and blocking kicks the waiter, so the kick
  // is not lost: BlockUntil returns at once.
  waiter.BlockUntil(real_deadline);
  {
    std::lock_guard lock(mutex_);
    auto mine = [&](const Sleeper& s) { return s.waiter == &waiter; };
    sleepers_.erase(std::find_if(sleepers_.begin(), sleepers_.end(), mine));
  }
  sleepers_changed_.notify_all();
}

void VirtualClock::KickAllLocked() {
  // Waiters unregister under mutex_ before their thread can go away.
  for (const Sleeper& s : sleepers_) s.waiter->Kick();
}

void VirtualClock::Advance(Duration step) {
  std::lock_guard lock(mutex_);
  // Negative steps are ignored. Each sleeper is kicked so it compares Now with its deadline again.
  base_virtual_ += std::max(step, Duration{0});
  KickAllLocked();
}

void VirtualClock::SetFactor(double factor) {
  std::lock_guard lock(mutex_);
  // Rebasing at the current virtual time keeps Now continuous across the change. Sleepers are
  // kicked because their real deadlines were worked out with the old factor.
  base_virtual_ = NowLocked();
  base_real_ = Steady::now();
  factor_ = std::max(0.0, factor);
  KickAllLocked();
}

size_t VirtualClock::Sleepers() const {
  std::lock_guard lock(mutex_);
  return sleepers_.size();
}

size_t VirtualClock::SleepersUntil(Duration deadline) const {
  std::lock_guard lock(mutex_);
  auto until = [&](const Sleeper& s) { return s.deadline == deadline; };
  return size_t(std::count_if(sleepers_.begin(), sleepers_.end(), until));
}

bool VirtualClock::WaitForSleepers(size_t count, std::chrono::milliseconds real_timeout) const {
  std::unique_lock lock(mutex_);
  return sleepers_changed_.wait_for(lock, real_timeout, [&] { return sleepers_.size() >= count; });
}

Clock& CurrentClock() {
  Clock* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : TheRealClock();
}

void SetClock(Clock* clock) { g_clock.store(clock, std::memory_order_release); }

DWORD TickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(CurrentClock().Now()).count();
  // Going through uint64_t keeps only the low 32 bits, so the count wraps after 2^32 ms.
  return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

Duration DeadlineAfter(Duration d) {
  if (d == kForever) return kForever;
  Duration now = CurrentClock().Now();
  // The result saturates: if now + d would pass kForever, it is kForever. A negative d gives now.
  return d >= kForever - now ? kForever : now + std::max(d, Duration{0});
}

Duration DeadlineAfterMs(DWORD ms) {
  if (ms == INFINITE) return kForever;
  return DeadlineAfter(std::chrono::milliseconds(ms));
}

}  // namespace tvx::plat
