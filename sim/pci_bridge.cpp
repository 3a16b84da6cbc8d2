#include "sim/pci_bridge.h"

#include <cctype>

namespace tvx::sim {

namespace {

// "PPSSS" -> prefix PP, sequence SSS: the last three digits are the
// sequence, the rest the prefix, as the drivers print them back.
void SplitSerial(const std::string& serial, uint32_t* prefix, uint32_t* sequence) {
  *prefix = *sequence = 0;
  for (char c : serial)
    if (!std::isdigit(static_cast<unsigned char>(c))) return;
  size_t n = serial.size();
  if (n == 0) return;
  size_t cut = n > 3 ? n - 3 : 0;
  *sequence = std::stoul(serial.substr(cut)) & 0xFFFF;
  if (cut) *prefix = std::stoul(serial.substr(0, cut)) & 0xFF;
}

}  // namespace

PciBridge::PciBridge(const BoardConfig& config) {
  uint32_t prefix, sequence;
  SplitSerial(config.serial, &prefix, &sequence);
  product_[kProductSerialSequence] = sequence << 16;
  product_[kProductSerialPrefix] = prefix << 24;
  product_[kProductModel] = uint32_t(config.model & 0xFF) << 16;
  never_ready_ = config.faults.vpd_never_ready;
  latency_ = config.faults.vpd_latency_polls;
}

void PciBridge::WriteLocal(uint32_t offset, uint32_t value) {
  std::lock_guard lock(mutex_);
  local_[offset] = value;
}

uint32_t PciBridge::ReadLocal(uint32_t offset) const {
  std::lock_guard lock(mutex_);
  auto it = local_.find(offset);
  return it == local_.end() ? 0 : it->second;
}

// Writing the address starts an operation: a read when the flag bit is
// clear, a write of the data register when it is set. The flag flips when
// the operation completes, some polls later.
void PciBridge::ConfigWrite16(uint16_t offset, uint16_t value) {
  if (offset != kVpdAddress) return;
  std::lock_guard lock(mutex_);
  address_reg_ = value;
  busy_ = true;
  polls_left_ = latency_;
}

uint16_t PciBridge::ConfigRead16(uint16_t offset) {
  if (offset != kVpdAddress) return 0;
  std::lock_guard lock(mutex_);
  ++flag_reads_;
  if (busy_ && !never_ready_ && polls_left_-- <= 0) {
    busy_ = false;
    uint16_t address = address_reg_ & 0x7FFF;
    if (address_reg_ & kVpdFlag) {
      product_[address] = data_reg_;
      address_reg_ &= 0x7FFF;
    } else {
      auto it = product_.find(address);
      data_reg_ = it == product_.end() ? 0 : it->second;
      address_reg_ |= kVpdFlag;
    }
  }
  return address_reg_;
}

void PciBridge::ConfigWrite32(uint16_t offset, uint32_t value) {
  if (offset != kVpdData) return;
  std::lock_guard lock(mutex_);
  data_reg_ = value;
}

uint32_t PciBridge::ConfigRead32(uint16_t offset) const {
  if (offset != kVpdData) return 0;
  std::lock_guard lock(mutex_);
  return data_reg_;
}

void PciBridge::SetFaults(bool never_ready, int latency_polls) {
  std::lock_guard lock(mutex_);
  never_ready_ = never_ready;
  latency_ = latency_polls < 0 ? 0 : latency_polls;
}

uint64_t PciBridge::FlagReads() const {
  std::lock_guard lock(mutex_);
  return flag_reads_;
}

uint32_t PciBridge::ProductWord(uint16_t address) const {
  std::lock_guard lock(mutex_);
  auto it = product_.find(address & 0x7FFF);
  return it == product_.end() ? 0 : it->second;
}

}  // namespace tvx::sim
