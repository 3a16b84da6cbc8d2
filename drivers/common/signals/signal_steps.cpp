// Constant levels, steps, staircases and ramps: a point counter and a level.
#include "drivers/common/signals/signal_steps.h"

namespace tvx::sig {

void ResetLevel(TvxSignal* s) {
  s->value = s->u.level.scan;
  s->counter = 0;
}

void ResetSteps(TvxSignal* s) {
  TvxSigSteps& t = s->u.steps;
  t.seg = 0;
  t.left = t.count[0];
  t.skips = 0;
  s->value = t.level[0];
  s->counter = 0;
}

void ResetMStep(TvxSignal* s) {
  TvxSigMStep& m = s->u.mstep;
  m.seg = 0;
  m.boundary = m.initial_count;
  s->value = m.initial;
  s->counter = 0;
}

void ResetRamp(TvxSignal* s) {
  s->value = s->u.ramp.initial;
  s->counter = 0;
}

// A skip leaves the segment the signal is in, however it got there, for
// the next one that has points. Counted from the reset instead, a stop met
// in a segment reached by time would skip into that same segment; and a
// skip into an empty one would leave the run going on points already asked
// for when there is nothing left to apply.
int AdvanceSteps(TvxSignal* s) {
  TvxSigSteps& t = s->u.steps;
  int next = t.seg + 1;
  while (next < t.segments && t.count[next] == 0) ++next;
  if (next >= t.segments) return 0;
  ++t.skips;
  t.seg = next;
  t.left = t.count[t.seg];
  s->value = t.level[t.seg];
  return 1;
}

}  // namespace tvx::sig

using tvx::sig::Report;

extern "C" {

float TvxSignalNextLevel(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle) {
  if (s->counter >= s->npoints) {
    Report(valid, seg, cycle, 0, 0, 0);
    return s->value;
  }
  ++s->counter;
  s->value = s->u.level.scan;
  Report(valid, seg, cycle, 1, 0, 0);
  return s->value;
}

float TvxSignalNextSteps(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle) {
  TvxSigSteps& t = s->u.steps;
  while (t.left == 0 && t.seg + 1 < t.segments) {
    ++t.seg;
    t.left = t.count[t.seg];
    s->value = t.level[t.seg];
  }
  if (t.left == 0) {
    Report(valid, seg, cycle, 0, t.seg, 0);
    return s->value;
  }
  --t.left;
  ++s->counter;
  Report(valid, seg, cycle, 1, t.seg, 0);
  return s->value;
}

float TvxSignalNextMStep(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle) {
  TvxSigMStep& m = s->u.mstep;
  uint64_t counter = s->counter;
  if (counter >= m.total || counter == UINT32_MAX) {
    Report(valid, seg, cycle, 0, m.seg > 255 ? 255 : m.seg, 0);
    return s->value;
  }
  if (counter == m.boundary && m.seg < m.steps) {
    ++m.seg;
    m.boundary += m.step_count;
    s->value += m.step;
  }
  ++s->counter;
  Report(valid, seg, cycle, 1, m.seg > 255 ? 255 : m.seg, 0);
  return s->value;
}

float TvxSignalNextRamp(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle) {
  if (s->counter == 0) {
    s->counter = 1;
    s->value = s->u.ramp.initial;
  } else if (s->counter < s->npoints) {
    ++s->counter;
    s->value += s->u.ramp.step;
  } else {
    Report(valid, seg, cycle, 0, 0, 0);
    return s->value;
  }
  Report(valid, seg, cycle, 1, 0, 0);
  return s->value;
}

}  // extern "C"
