// The ISA bus's interrupt lines as the boards see them: which interrupt
// manager owns each line, and the re-arm ports (0x2F0 + line for lines
// 0-7, 0x6F0 + line - 8 for lines 8-15). Thread-safe.
#pragma once
#include <cstdint>
#include <memory>

#include "drivers/irqdrv/interrupt_manager.h"

namespace tvx::drv {

void SetLineManager(int line, std::shared_ptr<InterruptManager> manager);
std::shared_ptr<InterruptManager> LineManager(int line);

// The line a re-arm port re-arms, or -1 when the port is none of them.
int RearmPortLine(uint32_t port);
// A 16-bit write to a re-arm port: re-arms its line, if a manager owns it.
void WriteRearmPort(uint32_t port);

}  // namespace tvx::drv
