// The per-mode routines the board interrupt runs on the attached record.
// Set-mode picks one and the driver keeps it in its own state, so the
// interrupt path never calls an address taken from shared memory.
#pragma once
#include <cstdint>

#include "drivers/common/board_port.h"
#include "tarvix/pstat_shared.h"

namespace tvx::drv {

struct InterruptContext {
  BoardPort& port;
  PstatShared& record;  // attached and checked; its lock is held
};

using ModeRoutine = void (*)(InterruptContext&);

// Mode 0's routine: acknowledges the board and nothing else.
void AcknowledgeOnly(InterruptContext& c);

// The routine for an acquisition mode; mode 17's depends on the control
// mode its sequence was set for.
ModeRoutine SamplingRoutine(int mode, int ctrl_mode);

}  // namespace tvx::drv
