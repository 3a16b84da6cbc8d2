// Mode 21: pulse voltammetry. The pulse train is stepped every tick, also
// after it ended (its phase and cycle still go into the record); the IE
// range is decided once per cycle from the current of the two measuring
// phases, so a range never changes inside a pulse.
#include "drivers/common/sampling/tick.h"
#include "drivers/common/sampling/mode_routines.h"

namespace tvx::drv {

namespace {

constexpr int kRecordSize = 72;
constexpr uint8_t kCurrentOverload = 1u << 1;
constexpr uint8_t kVoltageOverload = 1u << 4;

bool Beyond(int16_t w, int limit) { return w > limit || w < -limit; }

// Per tick: reads W0-W2 and the status; writes the scan DAC, the
// drop-knock bit of register 28, the IE range at a cycle's end, the Vch
// range, and one 72-byte record.
void PulseVoltammetry(InterruptContext& c) {
  Tick t(c);
  PstatShared& r = t.record();
  // The sequence has no current interrupt whatever the calculation mode.
  t.ReadWords(true);
  double sig = t.TakeSig();

  uint8_t phase = 0;
  uint16_t cycle = 0;
  bool last = false;
  if (r.signal_running) {
    t.StepSignal(&phase, &cycle, true);
  } else {
    t.StepSignal(&phase, &cycle, false);
    t.TimerPause();
    last = true;
  }

  uint32_t index = t.CountPoint();
  t.Header(index, (index + 1.0) * r.settings.timer_period, 0.0);
  // Overloads are active low in the status byte.
  uint8_t status = uint8_t((t.status() & 0xFF) ^ 0x20);
  if (Beyond(t.W(0), TVX_RANGE_UP_COUNTS)) status &= uint8_t(~kCurrentOverload);
  if (Beyond(t.W(2), TVX_RANGE_UP_COUNTS)) status &= uint8_t(~kVoltageOverload);
  t.Put<uint8_t>(7, status);
  t.Put<float>(12, 0.0f);  // no Sig in the header

  double i = TvxConvertI(&r, t.W(0));
  double v = TvxConvertV(&r, t.W(2));
  double drop = r.pos_feed_enable ? r.pf_resistance * i : 0.0;
  double vf = v - drop * r.settings.drop_sign;
  if (phase == 1) r.pv_v_phase[0] = vf;
  if (phase == 3) r.pv_v_phase[1] = vf;
  t.Put<float>(16, float(r.pv_v_phase[1]));
  t.Put<float>(20, float(r.pv_v_phase[0]));
  t.Put<float>(24, float(i));
  t.Put<float>(48, float(TvxConvertAch(&r, t.W(1))));
  t.Put<float>(52, float(sig));
  t.Put<float>(56, float(vf));
  t.Put<float>(60, float(drop));
  t.Put<uint8_t>(64, phase);
  t.Put<uint16_t>(66, cycle);

  if (phase == 1 || phase == 3) {
    if (Beyond(t.W(0), TVX_RANGE_UP_COUNTS)) r.pv_over = 1;
    if (Beyond(t.W(0), TVX_RANGE_DOWN_COUNTS)) r.pv_under = 0;
  }
  if (cycle != 0 && cycle != r.pv_prev_cycle) {
    // Galvanostat mode has no IE autoranging: the range sets the current.
    if (r.settings.ie_mode == 1 && r.ctrl_mode != 0) {
      if (r.pv_over)
        t.IncrIERange();
      else if (r.pv_under)
        t.DecrIERange();
    }
    r.pv_over = 0;
    r.pv_under = 1;
  }
  r.pv_prev_cycle = cycle;
  int16_t w2 = t.W(2);
  t.AutorangeVch(&w2, 1);
  t.Queue(kRecordSize, last);
}

}  // namespace

ModeRoutine PulseRoutine(int mode) { return mode == 21 ? PulseVoltammetry : nullptr; }

}  // namespace tvx::drv
