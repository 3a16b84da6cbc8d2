#include "drivers/narwhaldrv/pci_board_device.h"

#include <cstring>

#include "drivers/common/caller_memory.h"
#include "tarvix/devctl.h"

namespace tvx::drv {

using namespace tvx::plat;

namespace {

struct BridgeSetting {
  uint32_t offset, value;
};
constexpr BridgeSetting kBridgeSetup[] = {
    {40, 0x00800002}, {60, 0x00000001}, {76, 0x00000053}, {80, 0x18780000}};

}  // namespace

PciBoardDevice::PciBoardDevice(std::shared_ptr<sim::Board> board, uint32_t window_token)
    : BoardDevice(std::move(board)), window_token_(window_token) {}

// Window offsets are twice the board's; a word at an odd board offset
// does not exist, and a byte keeps its half of the word.
uint16_t PciBoardDevice::BoardOffset(uint32_t request_offset) const {
  return static_cast<uint16_t>(((request_offset & ~1u) >> 1) | (request_offset & 1u));
}

// An open programs the bridge and drops a pending interrupt, except while
// another open runs the board: its pending interrupt is not ours to drop.
NTSTATUS PciBoardDevice::OnCreate() {
  if (Attached()) {
    board_->AddNote("open while attached: bridge and interrupt left alone");
    return STATUS_SUCCESS;
  }
  for (const auto& s : kBridgeSetup) board_->bridge()->WriteLocal(s.offset, s.value);
  board_->ReadWord(kRegAcknowledge);
  return STATUS_SUCCESS;
}

NTSTATUS PciBoardDevice::AttachBus(PstatShared& record) {
  record.identity = window_token_;
  return STATUS_SUCCESS;
}

bool PciBoardDevice::Interrupt() {
  if (!(board_->ReadWord(sim::kRegStatus) & sim::kStatusRequest)) return false;
  ServiceInterrupt();
  return true;
}

NTSTATUS PciBoardDevice::BusRequest(const IoRequestPtr& request, void* buffer, uint32_t size) {
  switch (request->code()) {
    case TVX_IOCTL_PRODUCT_READ: return ProductRead(buffer, size, request);
    case TVX_IOCTL_PRODUCT_WRITE: return ProductWrite(buffer, size);
    default: return STATUS_INVALID_PARAMETER;
  }
}

NTSTATUS PciBoardDevice::ProductRead(void* buffer, uint32_t size, const IoRequestPtr& request) {
  if (size < 4 || !CallerReadable(buffer, 4)) return STATUS_INVALID_PARAMETER;
  uint32_t address;
  std::memcpy(&address, buffer, sizeof address);
  sim::PciBridge& bridge = *board_->bridge();
  bridge.ConfigWrite16(sim::PciBridge::kVpdAddress, static_cast<uint16_t>(address & 0x7FFF));
  uint32_t data = 0;
  for (int i = 0; i < kReadPolls; ++i) {
    if (bridge.ConfigRead16(sim::PciBridge::kVpdAddress) & sim::PciBridge::kVpdFlag) {
      data = bridge.ConfigRead32(sim::PciBridge::kVpdData);
      break;
    }
  }
  if (!CallerWrite(buffer, &data, sizeof data)) return STATUS_INVALID_PARAMETER;
  request->information = sizeof data;
  return STATUS_SUCCESS;
}

// Nothing in the system writes product data, and a write can change a
// board's serial and model: refused unless the board allows it (tests).
NTSTATUS PciBoardDevice::ProductWrite(void* buffer, uint32_t size) {
  if (!board_->Faults().product_write_enabled) return STATUS_INVALID_PARAMETER;
  if (size < 8 || !CallerReadable(buffer, 8)) return STATUS_INVALID_PARAMETER;
  uint16_t address;
  uint32_t data;
  std::memcpy(&address, buffer, sizeof address);
  std::memcpy(&data, static_cast<const char*>(buffer) + 4, sizeof data);
  sim::PciBridge& bridge = *board_->bridge();
  bridge.ConfigWrite32(sim::PciBridge::kVpdData, data);
  bridge.ConfigWrite16(sim::PciBridge::kVpdAddress, static_cast<uint16_t>((address & 0x7FFF) | sim::PciBridge::kVpdFlag));
  for (int i = 0; i < kWritePolls; ++i)
    if (!(bridge.ConfigRead16(sim::PciBridge::kVpdAddress) & sim::PciBridge::kVpdFlag)) break;
  return STATUS_SUCCESS;
}

}  // namespace tvx::drv
