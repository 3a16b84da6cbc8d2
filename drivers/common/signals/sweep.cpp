// Up-down scans: UPDN runs segments 0 and 1 once; RUPDN holds at each
// vertex, repeats level[2] -> level[1] -> level[2] for its cycles, then
// runs segment 2 once.
//
// A segment ends when the value lies within half a step of its vertex. As a
// fallback, a value that has got past the vertex outside that window (a
// repeated cycle whose step outgrew the window, float rounding at large
// levels) is put on the vertex, so a sweep never runs on past it.
#include <cmath>

#include "drivers/common/signals/signal_steps.h"

namespace tvx::sig {

namespace {

bool Beyond(float value, float vertex, float step) { return step > 0 ? value > vertex : step < 0 && value < vertex; }

bool AtVertex(const TvxSigSweep& w, int k, float value) {
  float vertex = w.level[k + 1];
  return std::fabs(value - vertex) <= w.window[k] || Beyond(value, vertex, w.step[k]);
}

int FirstEnabled(const TvxSigSweep& w, int from, int to) {
  for (int k = from; k <= to && k < w.segments; ++k)
    if (w.enabled[k]) return k;
  return -1;
}

void ReloadHolds(TvxSigSweep& w) {
  for (int k = 0; k < 3; ++k) {
    w.hold[k] = w.hold_count[k];
    w.holding[k] = 1;
  }
}

}  // namespace

void ResetSweep(TvxSignal* s) {
  TvxSigSweep& w = s->u.sweep;
  // A run that went through repeated cycles changed segment 0.
  for (int k = 0; k < 3; ++k) {
    w.step[k] = w.first_step[k];
    w.enabled[k] = w.first_enabled[k];
  }
  w.seg = 0;
  w.cycle = 0;
  ReloadHolds(w);
  s->value = w.level[0];
  s->counter = 0;
}

}  // namespace tvx::sig

using namespace tvx::sig;

extern "C" {

float TvxSignalNextSweep(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle) {
  TvxSigSweep& w = s->u.sweep;
  if (s->counter == 0) {
    s->counter = 1;
    s->value = w.level[0];
    Report(valid, seg, cycle, 1, 0, 0);
    return s->value;
  }
  // Each pass either leaves the loop or moves on to a later segment or
  // cycle, so the loop ends.
  for (;;) {
    int k = FirstEnabled(w, w.seg, 2);
    if (k < 0) {
      Report(valid, seg, cycle, 0, w.seg, w.cycle - 1);
      return s->value;
    }
    w.seg = k;
    if (!AtVertex(w, k, s->value) || !w.holding[k]) break;
    if (--w.hold[k] > 0) {
      Report(valid, seg, cycle, 1, k, w.cycle);
      return s->value;
    }
    w.holding[k] = 0;
    if (k == 2) {
      Report(valid, seg, cycle, 0, k, w.cycle - 1);
      return s->value;
    }
    int next = FirstEnabled(w, k + 1, 1);
    if (next >= 0) {
      w.seg = next;
      break;
    }
    ++w.cycle;
    if (w.cycle < w.cycles) {
      // The repeated cycles sweep back from level[2] over segment 0.
      s->value = w.level[2];
      w.seg = 0;
      w.step[0] = -w.step[1];
      w.enabled[0] = w.enabled[1];
      ReloadHolds(w);
      if (w.enabled[0]) break;
      continue;
    }
    w.seg = 2;
  }
  int k = w.seg;
  float value = s->value + w.step[k];
  float vertex = w.level[k + 1];
  if (Beyond(value, vertex, w.step[k]) && std::fabs(value - vertex) > w.window[k]) value = vertex;
  s->value = value;
  ++s->counter;
  Report(valid, seg, cycle, 1, k, w.cycle);
  return s->value;
}

}  // extern "C"
