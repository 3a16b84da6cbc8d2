#include "sim/tick_engine.h"

#include <algorithm>
#include <cmath>

namespace tvx::sim {

namespace {
using std::chrono::microseconds;
// Ticks run back to back when the clock is ahead, but a burst this long
// lets waiting threads in before it goes on.
constexpr int kBurst = 256;
// The longest real-time wait while the timer runs: the clock may be
// virtual and run at any rate.
constexpr microseconds kPoll{2000};
// The shortest: a faster timer runs its ticks in bursts, each at its own
// board time, rather than waking the thread for every one.
constexpr microseconds kQuantum{1000};
constexpr microseconds kIdle = microseconds::max();
// How soon a timer held back by a full consumer looks again: a fraction of
// the time a consumer takes to drain a queue.
constexpr microseconds kBackPressure{100};
}  // namespace

TickEngine::TickEngine(Board& board) : board_(board), state_(std::make_shared<State>()) {}

void TickEngine::Start() {
  std::call_once(started_, [this] { thread_ = std::thread(&TickEngine::Run, state_, &board_); });
}

TickEngine::~TickEngine() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
  }
  state_->wake.notify_all();
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id())
    thread_.detach();  // we are its last step: it sees stop and leaves
  else
    thread_.join();
}

void TickEngine::SetPacing(Pacing pacing, double time_scale) {
  {
    std::lock_guard lock(state_->mutex);
    state_->pacing = pacing;
    state_->scale = time_scale > 0 && std::isfinite(time_scale) ? time_scale : 1.0;
    state_->scheduled = false;
    ++state_->events;
  }
  Start();
  state_->wake.notify_all();
}

void TickEngine::TimerChanged(bool restart) {
  {
    std::lock_guard lock(state_->mutex);
    if (restart) {
      state_->scheduled = false;
      state_->started_at = plat::CurrentClock().Now();
    }
    ++state_->events;
  }
  Start();
  state_->wake.notify_all();
}

void TickEngine::Strobe() {
  {
    std::lock_guard lock(state_->mutex);
    ++state_->strobes;
    ++state_->events;
  }
  Start();
  state_->wake.notify_all();
}

void TickEngine::Run(std::shared_ptr<State> s, Board* board) {
  for (;;) {
    uint64_t seen = 0;
    microseconds wait;
    {
      std::lock_guard lock(s->mutex);
      if (s->stop) return;
    }
    {
      // Held for the step, so the board cannot go away in the middle of a
      // tick; null for a board that no shared_ptr owns.
      std::shared_ptr<Board> keep = board->weak_from_this().lock();
      wait = Step(*s, *board, &seen);
    }
    std::unique_lock lock(s->mutex);
    auto woken = [&] { return s->stop || s->events != seen; };
    if (s->stop) return;
    if (wait.count() == 0 || woken()) continue;
    if (wait == kIdle)
      s->wake.wait(lock, woken);
    else
      s->wake.wait_for(lock, wait, woken);
  }
}

microseconds TickEngine::Step(State& s, Board& board, uint64_t* seen) {
  bool strobe = false;
  {
    std::lock_guard lock(s.mutex);
    *seen = s.events;
    if (s.stop) return kIdle;
    if (s.strobes) {
      --s.strobes;
      strobe = true;
    }
  }
  if (strobe) {
    // A strobe runs outside the timer's rhythm; the period is not disturbed.
    board.Tick();
    return microseconds(0);
  }

  bool running = board.TimerRunning();
  double period = board.TickPeriod();
  plat::Clock& clock = plat::CurrentClock();
  std::unique_lock lock(s.mutex);
  if (s.pacing != Pacing::kClock || !running) {
    s.scheduled = false;
    return kIdle;
  }
  auto step = std::chrono::duration_cast<plat::Duration>(std::chrono::duration<double>(period / s.scale));
  if (step.count() <= 0) step = plat::Duration(1);
  plat::Duration now = clock.Now();
  if (!s.scheduled) {
    // Started: the first tick comes one whole period after the start.
    s.scheduled = true;
    s.next = (s.started_at.count() >= 0 ? s.started_at : now) + step;
    s.started_at = plat::Duration(-1);
  }
  for (int burst = 0; burst < kBurst && now >= s.next; ++burst) {
    lock.unlock();
    if (!board.ReadyForTick()) {
      // Back-pressure: the consumer is full, so the timer waits for it
      // instead of producing a record it would have to drop.
      return kBackPressure;
    }
    bool ticked = board.TickIfRunning();
    lock.lock();
    if (!ticked) {
      s.scheduled = false;
      return microseconds(0);
    }
    if (!s.scheduled) return microseconds(0);  // restarted meanwhile
    s.next += step;
    if (s.strobes || s.stop) return microseconds(0);
  }
  if (now >= s.next) return microseconds(0);
  auto left = std::chrono::duration_cast<microseconds>(s.next - now);
  microseconds shortest = step < kQuantum ? kQuantum : microseconds(1);
  return std::clamp(left, shortest, kPoll);
}

}  // namespace tvx::sim
