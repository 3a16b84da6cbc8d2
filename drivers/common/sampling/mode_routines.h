// The routines by kind of acquisition mode; none for a mode of another
// kind.
#pragma once
#include "drivers/common/sampling_routines.h"

namespace tvx::drv {

ModeRoutine TimeDomainRoutine(int mode);
ModeRoutine RangingRoutine(int mode);
ModeRoutine PulseRoutine(int mode);
ModeRoutine FrequencyDomainRoutine(int mode);

}  // namespace tvx::drv
