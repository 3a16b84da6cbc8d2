// The PCI board driver ("narwhaldrvDevice" + n): the board's registers in a
// 64-byte window at twice the ISA offsets, the bridge in front of it, the
// board's own interrupt, and its product data.
#pragma once
#include <cstdint>
#include <memory>

#include "drivers/common/board_device.h"

namespace tvx::drv {

class PciBoardDevice final : public BoardDevice {
 public:
  static constexpr uint32_t kWindowSpan = 64;
  // Polls of the product-data flag before a read gives 0 / a write gives up.
  static constexpr int kReadPolls = 99999;
  static constexpr int kWritePolls = 9999;

  explicit PciBoardDevice(std::shared_ptr<sim::Board> board, uint32_t window_token);

  plat::NTSTATUS InternalDeviceControl(plat::DeviceFile& file, const plat::IoRequestPtr& request) override {
    return plat::STATUS_NOT_IMPLEMENTED;
  }

  // The board's own interrupt: serves it when the board requests, else
  // reports it as not handled (false).
  bool Interrupt();

 protected:
  uint32_t RegisterSpan() const override { return kWindowSpan; }
  uint16_t BoardOffset(uint32_t request_offset) const override;
  plat::NTSTATUS OnCreate() override;
  plat::NTSTATUS AttachBus(PstatShared& record) override;
  void DetachBus() override {}
  uint32_t InterruptNumber() const override { return 0; }
  plat::NTSTATUS Rearm(uint32_t port) override { return plat::STATUS_SUCCESS; }
  plat::NTSTATUS BusRequest(const plat::IoRequestPtr& request, void* buffer, uint32_t size) override;

 private:
  plat::NTSTATUS ProductRead(void* buffer, uint32_t size, const plat::IoRequestPtr& request);
  plat::NTSTATUS ProductWrite(void* buffer, uint32_t size);

  const uint32_t window_token_;
};

}  // namespace tvx::drv
