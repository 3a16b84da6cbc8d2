// The ISA board driver ("orcadrvDevice" + n): port access to one board's
// 32-byte range, and its interrupt, reached through the interrupt manager
// it registers with at attach.
#pragma once
#include <cstdint>
#include <memory>

#include "drivers/common/board_device.h"
#include "drivers/irqdrv/interrupt_manager.h"
#include "platform/handle.h"

namespace tvx::drv {

class IsaBoardDevice final : public BoardDevice {
 public:
  static constexpr uint32_t kPortSpan = 32;

  explicit IsaBoardDevice(std::shared_ptr<sim::Board> board);
  ~IsaBoardDevice() override;

  plat::NTSTATUS InternalDeviceControl(plat::DeviceFile& file, const plat::IoRequestPtr& request) override {
    return plat::STATUS_INVALID_PARAMETER;
  }

  // The port range start: base | selector << 12.
  uint32_t Identity() const { return identity_; }
  // Delivers a raised request to the manager of the board's selected line.
  void RaiseLine();

 protected:
  uint32_t RegisterSpan() const override { return kPortSpan; }
  uint16_t BoardOffset(uint32_t request_offset) const override { return static_cast<uint16_t>(request_offset); }
  plat::NTSTATUS AttachBus(PstatShared& record) override;
  void DetachBus() override;
  uint32_t InterruptNumber() const override;
  plat::NTSTATUS Rearm(uint32_t port) override;
  uint16_t RearmPortOf(const PstatShared& record) const override;

 private:
  static void Routine(IrqRegistration* r);

  const uint32_t identity_;
  IrqRegistration registration_;
  mutable std::mutex mutex_;
  HANDLE manager_ = nullptr;  // under mutex_: the open of the manager registered with
  uint32_t irq_ = 0;          // under mutex_
};

}  // namespace tvx::drv
