// The per-type resets and the helpers the stepping files share.
#pragma once
#include <cstdint>

#include "tarvix/signal.h"

namespace tvx::sig {

inline void Report(int* valid, uint8_t* seg, uint16_t* cycle, int v, int s, int c) {
  if (valid) *valid = v;
  if (seg) *seg = uint8_t(s);
  if (cycle) *cycle = uint16_t(c);
}

void ResetLevel(TvxSignal* s);
void ResetSteps(TvxSignal* s);
void ResetMStep(TvxSignal* s);
void ResetRamp(TvxSignal* s);
void ResetSweep(TvxSignal* s);
void ResetPulse(TvxSignal* s);
int AdvanceSteps(TvxSignal* s);

}  // namespace tvx::sig
