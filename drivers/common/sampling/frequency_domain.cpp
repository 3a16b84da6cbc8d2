// Modes 11 and 12: one averaged point of current and voltage per block of
// samples, with the flags of what disturbed them; mode 11 also puts out
// the excitation table, one linear piece per point. Mode 22 puts out its
// waveform table and records every sample.
#include "drivers/common/board_device.h"
#include "drivers/common/sampling/tick.h"
#include "drivers/common/sampling/mode_routines.h"
#include "tarvix/acq_blocks.h"

namespace tvx::drv {

namespace {

constexpr int kEisRecord = 64;
constexpr int kWaveRecord = 24;
constexpr int kClipCounts = 30720;
constexpr uint16_t kSettledBit = 1u << 3;
constexpr uint16_t kTransientBit = 1u << 5;

enum EisFlag : uint32_t {
  kCurrentLow = 1,
  kCurrentHigh = 2,
  kVoltageLow = 4,
  kVoltageHigh = 8,
  kNotSettled = 16,
  kTransient = 32,
};

// Per tick: reads W0 (current), W1 (voltage) and the status; writes the
// block's sums and flags, the scan DAC (mode 11), and a 64-byte record
// after every `samples` ticks.
template <bool kTable>
void Impedance(InterruptContext& c) {
  Tick t(c);
  PstatShared& r = t.record();
  t.ReadTwoWords();
  auto* b = HeldObject<TvxEisBlock>(r.acq_ctrl);
  if (!b) return;
  // A block of no samples or points would divide by zero here.
  uint32_t n = b->samples ? b->samples : 1;
  uint32_t points = b->points < 1 ? 1 : b->points > TVX_EIS_POINTS ? TVX_EIS_POINTS : b->points;

  uint32_t flags = 0;
  if (!(t.status() & kSettledBit)) flags |= kNotSettled;
  if (t.status() & kTransientBit) {
    if (b->settle > 0)
      --b->settle;
    else
      flags |= kTransient;
  }
  if (t.W(1) > kClipCounts) flags |= kVoltageHigh;
  if (t.W(1) < -kClipCounts) flags |= kVoltageLow;
  if (t.W(0) > kClipCounts) flags |= kCurrentHigh;
  if (t.W(0) < -kClipCounts) flags |= kCurrentLow;
  b->sum_i += t.W(0);
  b->sum_v += t.W(1);
  b->flags |= flags;
  uint32_t before = b->count++;

  if (kTable) {
    const TvxEisPoint& p = b->table[b->position % points];
    t.WriteScanRaw(uint16_t(p.start + int32_t(before) * p.slope / int32_t(n)));
  }
  if (b->count < n) return;

  b->count = 0;
  // Whole counts: the mean is truncated toward zero, as the conversions
  // take it.
  t.Put<uint16_t>(4, uint16_t(b->flags));
  t.Put<float>(12, float(TvxConvertI(&r, int(b->sum_i / int64_t(n)))));
  t.Put<float>(16, float(TvxConvertV(&r, int(b->sum_v / int64_t(n)))));
  b->sum_i = b->sum_v = 0;
  b->flags = 0;
  if (kTable) b->position = (b->position + 1) % points;
  bool put = t.Queue(kEisRecord, false);
  if (!kTable) b->queue_full = put ? 0 : 1;
}

// Per tick: reads W0, W1 and the status; writes the next table code to the
// scan DAC, the ranges, and a 24-byte record (never the last).
void Waveform(InterruptContext& c) {
  Tick t(c);
  PstatShared& r = t.record();
  t.ReadTwoWords();
  auto* w = HeldObject<TvxWaveBlock>(r.acq_ctrl);
  if (w && w->length &&
      LockedBlockHeld(w, sizeof(TvxWaveBlock) + size_t(w->length) * sizeof(int16_t))) {
    if (w->index >= w->length) w->index = 0;
    t.WriteScanRaw(uint16_t(TvxWaveCodes(w)[w->index]));
    w->index = (w->index + 1) % w->length;
  }
  t.Put<uint32_t>(8, uint32_t((t.status() & 0xFF) ^ 0x20));
  t.Put<float>(12, float(TvxConvertI(&r, t.W(0))));
  t.Put<float>(16, float(TvxConvertV(&r, t.W(1))));
  t.AutorangeIE(t.W(0));
  int16_t w1 = t.W(1);
  t.AutorangeVch(&w1, 1);
  t.Queue(kWaveRecord, false);
}

}  // namespace

ModeRoutine FrequencyDomainRoutine(int mode) {
  switch (mode) {
    case 11: return Impedance<true>;
    case 12: return Impedance<false>;
    case 22: return Waveform;
    default: return nullptr;
  }
}

}  // namespace tvx::drv
