/*
 * Writes a board register after polling the busy bit at most kBusyPollLimit times; writes to the
 * IRQ control and acknowledge registers skip the wait.
 */
#include "drivers/common/board_port.h"

namespace tvx::drv {

void BoardPort::Write(uint16_t offset, uint16_t value) {
  if (offset != kRegIrqControl && offset != kRegAcknowledge) {
    int polls = 0;
    while (board_.ReadWord(kRegStatus) & sim::kStatusBusy) {
      if (++polls >= kBusyPollLimit) {
        board_.AddNote("board stays busy: register " + std::to_string(offset) + " written without waiting");
        break;
      }
    }
  }
  board_.WriteWord(offset, value);
}

}  // namespace tvx::drv
