// The set-mode request's work on an attached record: pause the timer, and
// when the mode changes, program the sequencer for the new mode with the
// board interrupt disabled, falling back to mode 0 when the mode is unknown
// or its condition fails. The request itself always succeeds; the record
// tells the caller which mode was set and why another one was.
#pragma once
#include <cstdint>

#include "drivers/common/board_port.h"
#include "drivers/common/sampling_routines.h"
#include "tarvix/pstat_shared.h"

namespace tvx::drv {

inline constexpr uint32_t kErrorUnknownMode = 0xE000000Bu;
inline constexpr uint32_t kErrorModeCondition = 0xE000000Du;

struct SetModeOutcome {
  bool changed = false;      // false: the mode was already set; the timer stays paused
  ModeRoutine routine = nullptr;  // when changed: the interrupt path's new routine
};

// Runs with the record's lock held. When changed, the board interrupt is
// enabled again on return; the caller re-arms an ISA line after unlocking.
SetModeOutcome SetMode(BoardPort& port, PstatShared& record, int32_t mode);

// Acknowledge and enable the board interrupt through the record's shadow.
void EnableBoardInterrupt(BoardPort& port, PstatShared& record);

}  // namespace tvx::drv
