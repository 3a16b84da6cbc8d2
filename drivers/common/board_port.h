// The drivers' own register access to a board (ISA offsets), with the
// write protocol of the library: wait while the board is busy, except for
// registers 28 and 30. The wait is bounded: a board that stays busy is
// logged and written anyway, so a stuck board cannot hang the caller.
#pragma once
#include <cstdint>

#include "sim/board.h"

namespace tvx::drv {

// The registers the drivers write or read, by ISA offset.
inline constexpr uint16_t kRegBias = 0;
inline constexpr uint16_t kRegScan = 2;
inline constexpr uint16_t kRegLatch = 4;
inline constexpr uint16_t kRegPosFeed = 6;
inline constexpr uint16_t kRegSequenceA = 8;
inline constexpr uint16_t kRegSequenceB = 10;
inline constexpr uint16_t kRegChannel = 14;
inline constexpr uint16_t kRegIOffset = 16;
inline constexpr uint16_t kRegVOffset = 18;
inline constexpr uint16_t kRegOverload = 20;
inline constexpr uint16_t kRegStatus = 22;
inline constexpr uint16_t kRegTimer = 24;
inline constexpr uint16_t kRegIrqControl = 28;
inline constexpr uint16_t kRegAcknowledge = 30;
inline constexpr uint16_t kIrqEnableBit = 1u << 5;
inline constexpr uint16_t kTimerRunBit = 1u << 7;
// Polls of the busy bit before a write goes ahead regardless.
inline constexpr int kBusyPollLimit = 10000;

class BoardPort {
 public:
  explicit BoardPort(sim::Board& board) : board_(board) {}
  uint16_t Read(uint16_t offset) { return board_.ReadWord(offset); }
  void Write(uint16_t offset, uint16_t value);
  sim::Board& board() { return board_; }

 private:
  sim::Board& board_;
};

}  // namespace tvx::drv
