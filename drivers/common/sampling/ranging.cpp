// The ranging modes (8 IE converter, 9 voltage channel, 10 current
// channel): no record, the routine moves the range until the converter
// word sits within the limits, then pauses the timer and marks the queue's
// end.
#include "drivers/common/sampling/tick.h"
#include "drivers/common/sampling/mode_routines.h"

namespace tvx::drv {

namespace {

constexpr int kSettledEnough = 10;
constexpr int kSettledAtMost = 20;
constexpr int kChangesAtMost = 10;

bool Over(int16_t w) { return w > TVX_RANGE_UP_COUNTS || w < -TVX_RANGE_UP_COUNTS; }
bool Small(int16_t w) { return w >= -TVX_RANGE_DOWN_COUNTS && w <= TVX_RANGE_DOWN_COUNTS; }

void End(Tick& t) {
  t.TimerPause();
  t.EndQueue();
}

// Per tick: reads the words; writes the IE range (register 20, offsets,
// counter 2) or, once settled, the bias DAC through the interrupt feedback.
void IeConverter(InterruptContext& c) {
  Tick t(c);
  PstatShared& r = t.record();
  int32_t& settled = r.range_count[0];
  int32_t& changes = r.range_count[1];
  t.ReadWords(false);
  t.TakeSig();
  int16_t w0 = t.W(0);
  bool changed = false;
  if (Over(w0))
    changed = t.IncrIERange();
  else if (Small(w0))
    changed = t.DecrIERange();
  int converged = 0;
  if (changed) {
    ++changes;
    settled = 0;
  } else {
    double vf, vu;
    t.Potentials(&vf, &vu);
    converged = t.IruptAdjust(vf, vu);
    ++settled;
  }
  if ((settled > kSettledEnough && converged) || settled > kSettledAtMost || changes > kChangesAtMost) End(t);
}

// Per tick: reads the words; writes the channel's range bits of register
// 14 and its offset DAC.
template <bool kVoltage>
void Channel(InterruptContext& c) {
  Tick t(c);
  PstatShared& r = t.record();
  int32_t& changes = r.range_count[1];
  t.ReadWords(false);
  t.TakeSig();
  int16_t w = kVoltage ? t.W(1) : t.W(0);
  int32_t range = kVoltage ? r.vch_range : r.ich_range;
  bool changed = false;
  if (Over(w))
    changed = kVoltage ? t.SetVchRange(range + 1) : t.SetIchRange(range + 1);
  else if (Small(w))
    changed = kVoltage ? t.SetVchRange(range - 1) : t.SetIchRange(range - 1);
  if (changed) ++changes;
  if (!changed || changes > kChangesAtMost) End(t);
}

}  // namespace

ModeRoutine RangingRoutine(int mode) {
  switch (mode) {
    case 8: return IeConverter;
    case 9: return Channel<true>;
    case 10: return Channel<false>;
    default: return nullptr;
  }
}

}  // namespace tvx::drv
