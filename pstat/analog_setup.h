// Settings shared by the IE range and the analog set-up code.
#pragma once
#include "pstat/pstat_record.h"

namespace tvx::pstat {

bool IsLdx(const Pstat* p);
// Models 16/18: the only ones whose amplifier has a slow speed.
bool HasSlowSpeed(const Pstat* p);
// Mode control bits 2-4 from the speed, the amplifier speed and (LDX) the
// current divisor; written only when they change.
void ApplyAmplifierCode(Pstat* p);
// Those bits for a speed.
uint16_t AmplifierBits(const Pstat* p, int speed);
// The cell and range control bits 3-4 of a control mode, in the shadow only.
void SetModeBits(Pstat* p, int mode);
// Programs the positive-feedback DAC for the requested resistance on the
// present IE range; the second form writes only when the code changes.
void ProgramPosFeed(Pstat* p, bool always_write);
void RescalePosFeed(Pstat* p);

}  // namespace tvx::pstat
