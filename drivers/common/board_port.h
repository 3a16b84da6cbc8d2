// The drivers' own register access to a board (ISA offsets), with the
// write protocol of the library: wait while the board is busy, except for
// registers 28 and 30. The wait is bounded: a board that stays busy is
// logged and written anyway, so a stuck board cannot hang the caller.
#pragma once
#include <cstdint>

#include "sim/board.h"
#include "tarvix/board_registers.h"

namespace tvx::drv {

// The registers the drivers write or read, from the board's map.
inline constexpr uint16_t kRegBias = TVX_REG_BIAS;
inline constexpr uint16_t kRegScan = TVX_REG_SCAN;
inline constexpr uint16_t kRegLatch = TVX_REG_LATCH;
inline constexpr uint16_t kRegPosFeed = TVX_REG_POS_FEED;
inline constexpr uint16_t kRegSequenceA = TVX_REG_SEQ_A;
inline constexpr uint16_t kRegSequenceB = TVX_REG_SEQ_B;
inline constexpr uint16_t kRegChannel = TVX_REG_CHANNEL;
inline constexpr uint16_t kRegIOffset = TVX_REG_I_OFFSET;
inline constexpr uint16_t kRegVOffset = TVX_REG_V_OFFSET;
inline constexpr uint16_t kRegOverload = TVX_REG_OVERLOAD;
inline constexpr uint16_t kRegStatus = TVX_REG_STATUS;
inline constexpr uint16_t kRegTimer = TVX_REG_TIMER;
inline constexpr uint16_t kRegIrqControl = TVX_REG_IRQ;
inline constexpr uint16_t kRegAcknowledge = TVX_REG_ACKNOWLEDGE;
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
