// The routine of each acquisition mode.
#include "drivers/common/sampling/mode_routines.h"

namespace tvx::drv {

// The board interrupt routine acknowledges after every routine; the
// routines do not acknowledge themselves, so a tick raised in between is
// never cleared unseen.
ModeRoutine SamplingRoutine(int mode, int ctrl_mode) {
  if (ModeRoutine r = TimeDomainRoutine(mode)) return r;
  if (ModeRoutine r = RangingRoutine(mode)) return r;
  if (ModeRoutine r = PulseRoutine(mode)) return r;
  if (ModeRoutine r = FrequencyDomainRoutine(mode)) return r;
  if (ModeRoutine r = StreamingNoiseRoutine(mode, ctrl_mode)) return r;
  return AcknowledgeOnly;
}

}  // namespace tvx::drv
