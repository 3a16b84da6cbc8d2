#include "drivers/common/sampling_routines.h"

#include <array>

namespace tvx::drv {

void AcknowledgeOnly(InterruptContext& c) { c.port.Read(kRegAcknowledge); }

namespace {

constexpr int kModes = 23;

// TODO: the sampling routines of modes 1-12 and 16-22 (conversion, ranging,
// signal stepping, queueing); until then those modes acknowledge only.
constexpr std::array<ModeRoutine, kModes> kRoutines = {
    AcknowledgeOnly,
};

}  // namespace

ModeRoutine SamplingRoutine(int mode, int ctrl_mode) {
  (void)ctrl_mode;  // mode 17 will choose by it
  if (mode < 0 || mode >= kModes || !kRoutines[mode]) return AcknowledgeOnly;
  return kRoutines[mode];
}

}  // namespace tvx::drv
