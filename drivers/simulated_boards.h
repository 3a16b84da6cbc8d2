// The simulated boards and their drivers, put in place as a machine with
// those boards would have them at boot: "irqdrvDevice" + i for each
// interrupt line, "orcadrvDevice" + n for the n-th ISA board and
// "narwhaldrvDevice" + n for the n-th PCI board (each linked under its own
// name). Call from one thread at a time (start-up, shut-down, tests).
#pragma once
#include <memory>

#include "drivers/irqdrv/interrupt_manager.h"
#include "sim/board.h"
#include "sim/sim_settings.h"

namespace tvx::drv {

// Replaces whatever an earlier call installed. Boards are paced by the
// platform clock at the settings' time scale.
void InstallSimulatedBoards(const sim::SimSettings& settings);
// Opens made before keep their driver; their boards no longer interrupt.
void RemoveSimulatedBoards();

// Tests: the n-th installed board of a bus, the i-th interrupt manager;
// null when there is none.
std::shared_ptr<sim::Board> InstalledBoard(sim::Bus bus, unsigned n);
std::shared_ptr<InterruptManager> InstalledInterruptManager(unsigned i);

}  // namespace tvx::drv
