// Paces one board's sample timer on the platform clock, and runs the ticks
// that a manual strobe asks for. One thread per board; it holds no lock of
// its own while it calls the board, and the board calls it under the
// board's lock only to leave a word.
//
// It never blocks inside the platform clock (tests swap and destroy clocks
// while boards live): it reads the clock and waits in short real-time
// steps, catching up in bursts when the clock runs faster than real time.
//
// The last owner of a board may let go of it on this very thread (a tick's
// interrupt routine can drop the last reference to a device): the thread
// then outlives the engine, touching only the state they share.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "sim/board.h"

namespace tvx::sim {

class TickEngine {
 public:
  explicit TickEngine(Board& board);
  ~TickEngine();
  TickEngine(const TickEngine&) = delete;
  TickEngine& operator=(const TickEngine&) = delete;

  void SetPacing(Pacing pacing, double time_scale);
  // The run bit or the period changed; a start restarts the period.
  void TimerChanged(bool restart);
  void Strobe();

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    // Under mutex:
    Pacing pacing = Pacing::kClock;
    double scale = 1.0;
    bool stop = false;
    bool scheduled = false;
    plat::Duration next{0};         // platform-clock time of the next tick
    plat::Duration started_at{-1};  // when the run bit rose; negative: not known
    uint32_t strobes = 0;
    uint64_t events = 0;  // counts every wake-up reason, so none is lost between a look and a wait
  };

  static void Run(std::shared_ptr<State> s, Board* board);
  // How long to wait before looking again; max() waits until woken.
  static std::chrono::microseconds Step(State& s, Board& board, uint64_t* seen);

  // The thread starts with the first event, never inside the board's
  // constructor: it looks at the board's owner, which is not set until then.
  void Start();

  Board& board_;
  std::shared_ptr<State> state_;
  std::once_flag started_;
  std::thread thread_;
};

}  // namespace tvx::sim
