// Mode 17, the streaming noise acquisition: the output steps through the
// state block's value table, put out at once, and every tick makes a
// 32-byte record. The streaming handler decides range steps and offset
// re-centring from the records and posts them into the block; the routine
// carries them out between two conversions and covers the settling that
// follows with a hold-off.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "drivers/common/board_device.h"
#include "drivers/common/sampling/mode_routines.h"
#include "drivers/common/sampling/tick.h"

namespace tvx::drv {

namespace {

constexpr int kRecord = 32;
constexpr int kFixedIchRange = 2;
// A re-centring that moved no offset by more than this changed nothing.
constexpr double kUnchanged = 1e-9;

std::atomic_ref<uint32_t> RequestMark(TvxNoiseBlock& b) { return std::atomic_ref<uint32_t>(b.request); }

// Another mode's block bound in the same place is not ours to read.
TvxNoiseBlock* BlockOf(const PstatShared& r) {
  auto* b = HeldObject<TvxNoiseBlock>(r.acq_ctrl);
  return b && b->size == sizeof(TvxNoiseBlock) ? b : nullptr;
}

// The value to put out this tick; false once the table and whatever its
// end mode adds after it are done. Every count is read as the handler left
// it, so a block changed between runs cannot index past the table.
bool NextValue(TvxNoiseBlock& b, double* value) {
  uint32_t n = std::min<uint32_t>(b.count, TVX_NOISE_VALUES);
  if (n == 0) return false;
  if (b.position >= n) {
    switch (b.end_mode) {
      case TVX_NOISE_END_REPEAT:
        if (b.passes + 1 >= std::max<uint32_t>(b.end_count, 1)) return false;
        ++b.passes;
        b.position = 0;
        break;
      case TVX_NOISE_END_HOLD:
        *value = b.values[n - 1];
        return true;
      case TVX_NOISE_END_COUNTDOWN:
      case TVX_NOISE_END_ZERO:
        if (b.after >= b.end_count) return false;
        ++b.after;
        *value = b.end_mode == TVX_NOISE_END_ZERO ? 0.0 : b.values[n - 1];
        return true;
      default: return false;
    }
  }
  *value = b.values[b.position++];
  return true;
}

// The bias DAC takes the value to its nearest step and the finer scan DAC
// the rest, so every level resolves to the scan's step. Latched at once:
// the next tick converts with it.
void PutOut(Tick& t, double volts) {
  t.SetBias(volts);
  t.SetScan(volts - t.record().bias);
  t.LatchDacs();
}

struct Measured {
  double i, vf, vu;
};

// In galvanostat mode the sequence converts the potential twice; otherwise
// the current twice. With a current interrupt the galvanostat sequence also
// converts the current twice (its second byte becomes the current
// channel's), so the words are read as the sequence took them.
Measured Convert(Tick& t, bool galvanostat) {
  const PstatShared& r = t.record();
  Measured m{};
  if (galvanostat && !t.interrupted()) {
    m.i = TvxConvertI(&r, t.W(0));
    m.vf = (TvxConvertV(&r, t.W(1)) + TvxConvertV(&r, t.W(2))) / 2;
  } else {
    m.i = (TvxConvertI(&r, t.W(0)) + TvxConvertI(&r, t.W(1))) / 2;
    t.Potentials(&m.vf, &m.vu);
  }
  if (r.pos_feed_enable) {
    double drop = r.pf_resistance * m.i;
    m.vf -= r.settings.drop_sign * drop;
    m.vu += drop;
  }
  return m;
}

// Both channels re-centred on the handler's means, each on the range its
// spread needs; true when an offset or a range moved.
bool Recentre(Tick& t, const TvxNoiseBlock& b) {
  const PstatShared& r = t.record();
  // The record's potential is the voltage channel's times the scale.
  double scale = r.v_scale != 0 ? r.v_scale : 1.0;
  double ich = r.ich_offset, vch = r.vch_offset;
  int ich_range = r.ich_range, vch_range = r.vch_range;
  t.SetIchOffset(b.ie_mean);
  t.SetVchOffset(b.v_mean / scale);
  // A spread no range holds takes the widest.
  int need = TvxTestChannelRange(b.ie_spread);
  t.SetIchRange(need < 0 ? 3 : need);
  need = TvxTestChannelRange(b.v_spread / scale);
  t.SetVchRange(need < 0 ? 3 : need);
  return std::fabs(r.ich_offset - ich) > kUnchanged || std::fabs(r.vch_offset - vch) > kUnchanged ||
         r.ich_range != ich_range || r.vch_range != vch_range;
}

// In galvanostat mode the IE range and the current channel scale the
// applied current: a request leaves both alone there.
void CarryOut(Tick& t, TvxNoiseBlock& b) {
  bool galvanostat = t.record().ctrl_mode == 0;
  bool moved = b.offset_gain && Recentre(t, b);
  bool step = !galvanostat && (b.ie_step == TVX_NOISE_IE_UP || b.ie_step == TVX_NOISE_IE_DOWN);
  if (step) {
    if (b.ie_step == TVX_NOISE_IE_UP)
      t.IncrIERange();
    else
      t.DecrIERange();
  }
  if (b.fixed_channel && !galvanostat) {
    t.SetIchOffset(0);
    t.SetIchRange(kFixedIchRange);
  }
  if (!moved && !step) b.holdoff_length = 0;
  b.holdoff = b.holdoff_length;
  RequestMark(b).store(0, std::memory_order_release);
}

// During a hold-off the record carries the means of the latest values
// taken outside one, over as many as there are (none yet: the measured
// values stand); outside, the measured values join the histories.
void HoldOff(TvxNoiseBlock& b, Measured* m) {
  uint32_t fill = std::min<uint32_t>(b.history_fill, TVX_NOISE_HISTORY);
  uint32_t at = b.history_at % TVX_NOISE_HISTORY;
  if (b.holdoff > 0) {
    --b.holdoff;
    if (fill == 0) return;
    double i = 0, vf = 0;
    for (uint32_t k = 1; k <= fill; ++k) {
      uint32_t slot = (at + TVX_NOISE_HISTORY - k) % TVX_NOISE_HISTORY;
      i += b.i_history[slot];
      vf += b.vf_history[slot];
    }
    m->i = i / fill;
    m->vf = vf / fill;
    return;
  }
  b.i_history[at] = m->i;
  b.vf_history[at] = m->vf;
  b.history_at = (at + 1) % TVX_NOISE_HISTORY;
  if (fill < TVX_NOISE_HISTORY) b.history_fill = fill + 1;
}

// Per tick: reads W0-W2 (W0-W4 with a current interrupt) and the status,
// and the block; writes the bias and scan DACs and the latch (the next
// value), register 14 at the table's end, on a request the channel offsets
// and ranges and the IE range, the Vch range (autoranging), the block's
// counters and histories, and one record. No block, no record.
template <bool kGalvanostat>
void Routine(InterruptContext& c) {
  Tick t(c);
  PstatShared& r = t.record();
  TvxNoiseBlock* b = BlockOf(r);
  if (!b) return;
  t.ReadWords(false);
  double sig = t.TakeSig();

  bool last = false;
  double value;
  if (NextValue(*b, &value)) {
    PutOut(t, value);
  } else {
    t.TimerPause();
    last = true;
  }

  // The header and the conversions before a request changes any range.
  uint32_t before = t.CountPoint();
  t.Header(before, (before + 1.0) * r.settings.timer_period, sig);
  Measured m = Convert(t, kGalvanostat);

  if (RequestMark(*b).load(std::memory_order_acquire)) CarryOut(t, *b);
  HoldOff(*b, &m);
  t.Put<float>(16, float(m.i));
  t.Put<float>(20, float(m.vf));
  t.Put<float>(24, float(m.vu));

  if (!b->fixed_channel) {
    int16_t w2 = t.W(2);
    t.AutorangeVch(&w2, 1);
  }
  t.Queue(kRecord, last);
}

}  // namespace

// ZRA mode converts and records as potentiostat mode does.
ModeRoutine StreamingNoiseRoutine(int mode, int ctrl_mode) {
  if (mode != 17) return nullptr;
  return ctrl_mode == 0 ? Routine<true> : Routine<false>;
}

}  // namespace tvx::drv
