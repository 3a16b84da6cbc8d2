// The routines by kind of acquisition mode; none for a mode of another
// kind.
#pragma once
#include "drivers/common/sampling_routines.h"

namespace tvx::drv {

ModeRoutine TimeDomainRoutine(int mode);
ModeRoutine RangingRoutine(int mode);
ModeRoutine PulseRoutine(int mode);
ModeRoutine FrequencyDomainRoutine(int mode);
// Mode 17's routine follows the control mode its sequence was set for.
ModeRoutine StreamingNoiseRoutine(int mode, int ctrl_mode);

}  // namespace tvx::drv
