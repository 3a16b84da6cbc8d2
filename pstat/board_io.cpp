// Register-level operations as scripts and the acquisition code reach them.
#include <cmath>

#include "pstat/calibration.h"
#include "pstat/operations.h"
#include "pstat/registers.h"

using namespace tvx::pstat;

extern "C" {

// The register word is masked to 16 bits so no sign bits reach the caller.
unsigned PstatReadStatus(Pstat* p) { return unsigned(ReadWord(p, kRegStatus)) & 0xFFFFu; }
int PstatInpw(Pstat* p, int offset) { return ReadWord(p, offset) & 0xFFFF; }
void PstatOutpw(Pstat* p, int offset, int value) { WriteWord(p, offset, uint16_t(value)); }
int PstatInpb(Pstat* p, int offset) { return ReadByte(p, offset) & 0xFF; }
void PstatOutpb(Pstat* p, int offset, int value) { WriteByte(p, offset, uint8_t(value)); }

// Two byte writes to the same offset, low byte first, then high.
void PstatOutpwb(Pstat* p, int offset, int value) {
  WriteByte(p, offset, uint8_t(value));
  WriteByte(p, offset, uint8_t(value >> 8));
}

int PstatClrrupt(Pstat* p) { return ReadWord(p, kRegIrqClear); }

// Records the requested bias and scan as applied. PstatLatchDacs does this after the latch write.
void PstatUpdateActual(Pstat* p) {
  p->shared.applied_bias = p->shared.bias;
  p->shared.applied_scan = p->shared.scan;
}

void PstatLatchDacs(Pstat* p) {
  WriteWord(p, kRegLatch, 0);
  PstatUpdateActual(p);
}

void PstatManualPoint(Pstat* p) {
  TvxPstatLock(&p->shared);
  // Pulses bit 6 high and then low. The lock keeps the interrupt path from reading the shadow in
  // between.
  p->shared.shadow_channel |= 0x0040;
  WriteWord(p, kRegChannel, p->shared.shadow_channel);
  p->shared.shadow_channel &= uint16_t(~0x0040);
  WriteWord(p, kRegChannel, p->shared.shadow_channel);
  TvxPstatUnlock(&p->shared);
}

double rabs(double x) { return std::fabs(x); }

int16_t LRound(double x) { return int16_t(Nearest(x)); }

int32_t FTOL(double x) {
  // NaN gives 0 and values out of range saturate. Otherwise it rounds in the current rounding
  // mode; by default ties go to even, so 2.5 becomes 2.
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return int32_t(std::nearbyint(x));
}

}  // extern "C"
