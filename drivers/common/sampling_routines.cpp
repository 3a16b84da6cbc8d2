/*
 * Mode 0's routine: one acknowledge read, and no record.
 */
#include "drivers/common/sampling_routines.h"

namespace tvx::drv {

void AcknowledgeOnly(InterruptContext& c) { c.port.Read(kRegAcknowledge); }

}  // namespace tvx::drv
