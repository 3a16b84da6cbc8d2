// The interrupt manager of one ISA line: up to 16 boards register with it,
// and each interrupt of the line goes to the first registered board whose
// status shows a request.
//
// The line is edge-like: an assertion while armed disarms it and fires one
// interrupt; only a write to its re-arm port arms it again, and a board
// still requesting then fires the next interrupt at once.
//
// An assertion on an armed line is served on the asserting thread, as a
// processor takes an interrupt in whatever it was running: the board's
// tick, which holds no lock then. A re-arm the routine itself writes is
// rechecked there too, so the common path hands nothing to another
// thread. A re-arm from anywhere else is rechecked on the manager's own
// thread. Either way the tick returns only once its interrupt was served,
// as the hardware would before its next tick.
#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/device_io.h"
#include "sim/board.h"

namespace tvx::drv {

// The record an ISA board hands over by address when it registers.
struct IrqRegistration {
  sim::Board* board = nullptr;                     // its status register is polled
  void (*routine)(IrqRegistration*) = nullptr;    // the board interrupt routine
  uint32_t irq = 0;                                // as reported at registration
  void* owner = nullptr;                           // the board driver, for the routine
};

class InterruptManager final : public plat::DeviceDriver {
 public:
  static constexpr size_t kEntries = 16;

  explicit InterruptManager(int line);
  ~InterruptManager() override;

  plat::NTSTATUS DeviceControl(plat::DeviceFile& file, const plat::IoRequestPtr& request) override {
    return plat::STATUS_INVALID_PARAMETER;
  }
  plat::NTSTATUS InternalDeviceControl(plat::DeviceFile& file, const plat::IoRequestPtr& request) override;

  int line() const { return line_; }
  size_t Registered() const;

  // A board raised its request on this line: fires when armed, and waits
  // (bounded) until the interrupt was served.
  void Assert();
  // A write to the line's re-arm port.
  void Rearm();
  bool Armed() const;
  // Test aid: waits (real time) until no interrupt is pending service.
  bool WaitIdle(std::chrono::milliseconds timeout) const;
  // Interrupts that found no registered board requesting.
  uint64_t Unhandled() const;

  // Stops the service thread; later assertions are lost.
  void Shutdown();

 private:
  plat::NTSTATUS Register(IrqRegistration* r, ULONG_PTR* information);
  plat::NTSTATUS Unregister(IrqRegistration* r);
  void Serve();
  // Under table_mutex_ and `lock` (on line_mutex_), the line armed and a
  // board requesting: serves it here, and again while the routine's own
  // re-arm finds another request.
  void ServeHere(std::unique_lock<std::mutex>& lock);
  // One interrupt: the first requesting board in table order. Under
  // table_mutex_.
  void RunInterruptLocked();
  bool RequestingLocked() const;  // under table_mutex_

  const int line_;
  mutable std::mutex table_mutex_;  // held while a board routine runs
  std::array<IrqRegistration*, kEntries> table_{};  // under table_mutex_
  size_t count_ = 0;                                // under table_mutex_

  mutable std::mutex line_mutex_;
  std::condition_variable work_;               // the manager thread waits here
  mutable std::condition_variable progress_;   // services and rechecks done
  // Under line_mutex_:
  bool armed_ = true;
  bool recheck_ = false;         // re-armed elsewhere: the manager looks again
  bool inline_recheck_ = false;  // re-armed by a routine served inline
  std::thread::id serving_;      // the thread serving inline, if any
  bool rechecking_ = false;      // the manager took a re-arm and looks
  bool stop_ = false;
  uint64_t requested_ = 0, served_ = 0;
  uint64_t unhandled_ = 0;
  std::thread thread_;
};

}  // namespace tvx::drv
