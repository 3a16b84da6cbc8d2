// Pulse trains. Each cycle runs four phases from the start phase: 0 the
// base level (with the square-wave offset), 1 a hold for integration, 2 the
// pulse, 3 a hold for integration. The library only reads the present level;
// the interrupt routine steps one tick per call.
#include "drivers/common/signals/signal_steps.h"

namespace tvx::sig {

// Finds the first phase with ticks from the start phase, looking at the
// four once: a train whose phases all round to no tick stays on its start
// phase instead of searching for ever.
void ResetPulse(TvxSignal* s) {
  TvxSigPulse& p = s->u.pulse;
  p.cycle = 0;
  p.base = p.vinit;
  p.phase = p.start_phase;
  for (int k = 0; k < 4; ++k) {
    int phase = (p.start_phase + k) % 4;
    if (p.ticks[phase] != 0) {
      p.phase = phase;
      break;
    }
  }
  p.ticks_left = p.ticks[p.phase];
  p.dk_counter = p.dk_duration;
  s->value = p.vinit + p.offset[p.phase];
  s->counter = 0;
}

}  // namespace tvx::sig

using tvx::sig::Report;

extern "C" {

float TvxSignalNextPulse(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle) {
  TvxSigPulse& p = s->u.pulse;
  p.dk_counter = p.dk_duration;
  Report(valid, seg, cycle, 1, p.phase, p.cycle);
  return s->value;
}

// A phase the loop passes through with no ticks still sets the level, so
// the hold that follows it holds that phase's level.
float TvxSignalTickPulse(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle, int* digital) {
  TvxSigPulse& p = s->u.pulse;
  Report(valid, seg, cycle, 1, p.phase, p.cycle);
  if (digital) *digital = -1;
  if (p.dk_enabled && p.dk_counter > 0) {
    --p.dk_counter;
    if (digital) *digital = p.dk_counter == 0 ? 0 : 1;
  }
  --p.ticks_left;
  // Each pass moves one phase on and every fourth counts a cycle, so the
  // loop ends by the train's last cycle at the latest.
  while (p.ticks_left <= 0) {
    p.phase = (p.phase + 1) % 4;
    p.ticks_left = p.ticks[p.phase];
    if (p.phase == p.start_phase) {
      ++p.cycle;
      if (p.cycle >= p.max_cycles) {
        if (valid) *valid = 0;
        return p.vramp ? p.base + p.offset[0] : p.vinit;
      }
      p.dk_counter = p.dk_duration;
      p.base += p.vstep;
    }
    if (p.phase == 0) s->value = p.vramp ? p.base + p.offset[0] : p.vinit;
    if (p.phase == 2) s->value = p.base + p.pulse;
  }
  return s->value;
}

}  // extern "C"
