// The interrupt manager of one ISA line: up to 16 boards register with it,
// and each interrupt of the line goes to the first registered board whose
// status shows a request.
//
// The line is edge-like: an assertion while armed disarms it and fires one
// interrupt; only a write to its re-arm port arms it again, and a board
// still requesting then fires the next interrupt at once. Interrupts are
// served on the manager's own thread, so no caller's lock is ever held
// around a board routine; a board's tick waits until its interrupt was
// served, as the hardware would before its next tick.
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
  // One interrupt: the first requesting board in table order.
  void RunInterrupt();
  bool AnyRequesting() const;
  bool RequestingLocked() const;  // under table_mutex_

  const int line_;
  mutable std::mutex table_mutex_;  // held while a board routine runs
  std::array<IrqRegistration*, kEntries> table_{};  // under table_mutex_
  size_t count_ = 0;                                // under table_mutex_

  mutable std::mutex line_mutex_;
  mutable std::condition_variable line_changed_;
  // Under line_mutex_:
  bool armed_ = true;
  bool recheck_ = false;  // re-armed: look for boards still requesting
  bool stop_ = false;
  uint64_t requested_ = 0, served_ = 0;
  uint64_t unhandled_ = 0;
  std::thread thread_;
};

}  // namespace tvx::drv
