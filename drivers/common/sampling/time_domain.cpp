// The time-domain routines (modes 1-7, 16, 18-20): one tick's common
// steps, and per mode the record's fields and which of the correction and
// ranging steps apply.
#include "drivers/common/sampling/mode_routines.h"

#include "drivers/common/sampling/tick.h"

namespace tvx::drv {

namespace {

enum class Layout { kIvt, kAchFirst, kCalibration, kOpenCircuit, kTwoCurrents, kChrono };
enum class Signal { kNone, kStep, kStepAlways };
enum class Index { kCounter, kLow16, kZero };

struct TimeDomainMode {
  int mode;
  int size;
  Layout layout;
  Signal signal;
  Index index;
  bool irupt_adjust, pos_feed, ie_auto, vch_auto;
  bool three_words;   // a fixed sequence without the current interrupt
  bool t_before;      // T from the counter before its increment
  bool always_last;
  bool interrupt_potentials;  // Vf and Vu from the interrupt samples
  int cycle_at;       // where the signal's cycle number goes; 0 none
};

constexpr TimeDomainMode kModes[] = {
    {1, 36, Layout::kAchFirst, Signal::kStep, Index::kLow16, true, true, true, true, false, false, false, true, 0},
    {2, 36, Layout::kAchFirst, Signal::kStep, Index::kCounter, false, false, false, true, false, false, false, true, 0},
    {3, 56, Layout::kCalibration, Signal::kStep, Index::kCounter, false, false, false, false, false, false, false, true,
     0},
    {4, 28, Layout::kOpenCircuit, Signal::kStep, Index::kCounter, false, false, false, true, true, false, false, false,
     0},
    {5, 36, Layout::kIvt, Signal::kStep, Index::kCounter, false, true, true, true, false, false, false, true, 0},
    {6, 36, Layout::kIvt, Signal::kStep, Index::kCounter, true, true, true, true, false, false, false, true, 0},
    {7, 32, Layout::kTwoCurrents, Signal::kStep, Index::kCounter, true, true, true, true, false, false, false, true, 0},
    {16, 36, Layout::kIvt, Signal::kNone, Index::kZero, true, true, true, false, true, false, true, false, 0},
    {18, 36, Layout::kIvt, Signal::kNone, Index::kCounter, false, false, false, false, false, true, false, false, 0},
    {19, 44, Layout::kChrono, Signal::kStep, Index::kLow16, true, true, true, true, false, false, false, true, 0},
    {20, 40, Layout::kIvt, Signal::kStepAlways, Index::kCounter, true, true, true, true, false, false, false, true, 34},
};

const TimeDomainMode* Find(int mode) {
  for (const TimeDomainMode& m : kModes)
    if (m.mode == mode) return &m;
  return nullptr;
}

// Per tick: reads W0-W2 (W0-W4 with a current interrupt) and the status;
// writes the scan DAC (the next signal value), the bias DAC (interrupt
// feedback), the range registers and offsets (autoranging), register 14
// at the end, and one record.
void Run(InterruptContext& c, const TimeDomainMode& m) {
  Tick t(c);
  PstatShared& r = t.record();
  t.ReadWords(m.three_words);
  double sig = t.TakeSig();

  bool last = false;
  uint8_t seg = 0;
  uint16_t cycle = 0;
  if (m.signal != Signal::kNone) {
    // The tick that steps the signal past its end still makes a record;
    // the next one, finding it ended, makes the last.
    if (r.signal_running) {
      t.StepSignal(&seg, &cycle, true);
    } else {
      // After the end the routine is asked only for its outputs.
      if (m.signal == Signal::kStepAlways) t.StepSignal(&seg, &cycle, false);
      t.TimerPause();
      last = true;
    }
  }
  if (m.always_last) last = true;

  uint32_t before = t.CountPoint();
  uint32_t index = m.index == Index::kZero ? 0 : m.index == Index::kLow16 ? (before & 0xFFFF) : before;
  double period = r.settings.timer_period;
  double time = m.index == Index::kZero ? 0.0 : (m.t_before ? before : before + 1.0) * period;
  t.Header(index, time, sig);

  double i = 0, vf = 0, vu = 0;
  if (m.layout == Layout::kTwoCurrents)
    i = (TvxConvertI(&r, t.W(0)) + TvxConvertI(&r, t.W(1))) / 2;
  else if (m.layout != Layout::kOpenCircuit)
    i = TvxConvertI(&r, t.W(0));
  if (m.interrupt_potentials)
    t.Potentials(&vf, &vu);
  else
    vf = TvxConvertV(&r, t.W(2));

  if (m.irupt_adjust) t.IruptAdjust(vf, vu);
  if (m.pos_feed && r.pos_feed_enable) {
    double drop = r.pf_resistance * i;
    vf -= r.settings.drop_sign * drop;
    vu += drop;
  }

  switch (m.layout) {
    case Layout::kIvt:
      t.Put<float>(16, float(i));
      t.Put<float>(20, float(vf));
      t.Put<float>(24, float(vu));
      t.Put<float>(28, float(TvxConvertAch(&r, t.W(1))));
      if (m.cycle_at) t.Put<uint16_t>(m.cycle_at, cycle);
      break;
    case Layout::kAchFirst:
      t.Put<float>(16, float(TvxConvertAch(&r, t.W(1))));
      t.Put<float>(20, float(i));
      t.Put<float>(24, float(vf));
      t.Put<float>(28, float(vu));
      break;
    case Layout::kCalibration:
      t.Put<float>(16, float(i));
      t.Put<float>(20, float(TvxConvertV(&r, t.W(2))));
      t.Put<float>(24, float(TvxConvertIch(&r, t.W(0))));
      t.Put<float>(28, float(TvxConvertAch(&r, t.W(1))));
      t.Put<float>(32, float(TvxConvertVch(&r, t.W(2))));
      t.Put<float>(36, t.interrupted() ? float(TvxConvertVch(&r, t.W(3))) : 0.0f);
      t.Put<float>(40, t.interrupted() ? float(TvxConvertVch(&r, t.W(4))) : 0.0f);
      t.Put<int16_t>(44, t.W(0));
      t.Put<int16_t>(46, t.W(1));
      t.Put<int16_t>(48, t.W(2));
      break;
    case Layout::kOpenCircuit:
      // No current is converted: W0 is the auxiliary channel.
      t.Put<float>(16, float((TvxConvertV(&r, t.W(1)) + TvxConvertV(&r, t.W(2))) / 2));
      t.Put<float>(20, float(TvxConvertAch(&r, t.W(0))));
      break;
    case Layout::kTwoCurrents:
      t.Put<float>(16, float(i));
      t.Put<float>(20, float(vf));
      t.Put<float>(24, float(vu));
      break;
    case Layout::kChrono:
      t.Put<float>(20, float(i));
      t.Put<float>(24, float(vf));
      t.Put<float>(28, float(vu));
      t.Put<float>(32, float(TvxConvertAch(&r, t.W(1))));
      t.Put<uint8_t>(36, seg);
      break;
  }
  if (m.layout == Layout::kOpenCircuit) {
    // Bytes 4, 5 and 12 carry nothing in this record.
    t.Put<uint8_t>(4, 0);
    t.Put<uint8_t>(5, 0);
    t.Put<float>(12, 0.0f);
  }

  if (m.ie_auto) t.AutorangeIE(t.W(0));
  if (m.vch_auto) {
    if (m.layout == Layout::kOpenCircuit) {
      int16_t w1 = t.W(1);
      t.AutorangeVch(&w1, 1);
    } else {
      int16_t words[3] = {t.W(2), t.W(3), t.W(4)};
      t.AutorangeVch(words, t.interrupted() ? 3 : 1);
    }
  }
  t.Queue(m.size, last);
}

template <int M>
void Routine(InterruptContext& c) {
  static const TimeDomainMode* const mode = Find(M);
  Run(c, *mode);
}

}  // namespace

ModeRoutine TimeDomainRoutine(int mode) {
  switch (mode) {
    case 1: return Routine<1>;
    case 2: return Routine<2>;
    case 3: return Routine<3>;
    case 4: return Routine<4>;
    case 5: return Routine<5>;
    case 6: return Routine<6>;
    case 7: return Routine<7>;
    case 16: return Routine<16>;
    case 18: return Routine<18>;
    case 19: return Routine<19>;
    case 20: return Routine<20>;
    default: return nullptr;
  }
}

}  // namespace tvx::drv
