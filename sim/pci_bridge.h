// The PCI bridge in front of a PCI board: its local registers (reached
// through memory base register 0) and the product data (vital product data)
// behind two configuration-space registers. Thread-safe.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "sim/sim_settings.h"

namespace tvx::sim {

class PciBridge {
 public:
  static constexpr uint16_t kVpdAddress = 0x4E;  // 16-bit; bit 15 = completion flag
  static constexpr uint16_t kVpdData = 0x50;     // 32-bit
  static constexpr uint16_t kVpdFlag = 0x8000;

  explicit PciBridge(const BoardConfig& config);

  void WriteLocal(uint32_t offset, uint32_t value);
  uint32_t ReadLocal(uint32_t offset) const;

  void ConfigWrite16(uint16_t offset, uint16_t value);
  uint16_t ConfigRead16(uint16_t offset);
  void ConfigWrite32(uint16_t offset, uint32_t value);
  uint32_t ConfigRead32(uint16_t offset) const;

  void SetFaults(bool never_ready, int latency_polls);
  // The product data as stored (tests): 0 where nothing was written.
  uint32_t ProductWord(uint16_t address) const;
  // Reads of the address register so far (each poll of the flag is one).
  uint64_t FlagReads() const;

 private:
  mutable std::mutex mutex_;
  std::map<uint32_t, uint32_t> local_;     // under mutex_
  std::map<uint16_t, uint32_t> product_;   // address (15 bits) -> word, under mutex_
  uint16_t address_reg_ = 0;               // under mutex_
  uint32_t data_reg_ = 0;                  // under mutex_
  int polls_left_ = 0;                     // under mutex_: flag reads until the operation completes
  bool busy_ = false;                      // under mutex_
  bool never_ready_ = false;               // under mutex_
  int latency_ = 3;                        // under mutex_
  uint64_t flag_reads_ = 0;                // under mutex_
};

// The product-data words that carry a board's identity.
inline constexpr uint16_t kProductSerialSequence = 228;  // bits 16-31
inline constexpr uint16_t kProductSerialPrefix = 230;    // bits 24-31
inline constexpr uint16_t kProductModel = 231;           // bits 16-23

}  // namespace tvx::sim
