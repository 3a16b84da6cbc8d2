/*
 * Carries out one interrupt's board work for the routines. It reads the converter words and status
 * into w_ and status_, sets the DACs and steps the signal, changes the IE and channel ranges,
 * builds a record in rec_ and hands it to the shared queue. Writes to the mode, range, channel and
 * interrupt-control registers go through shadow fields in the record, so each read-modify-write
 * starts from the value last written. A routine calls ReadWords or ReadTwoWords before W,
 * Potentials or Header use the words, and Puts its fields before Queue copies rec_ out.
 */
#include "drivers/common/sampling/tick.h"

#include <atomic>

#include "drivers/common/board_device.h"
#include "drivers/common/signal_routines.h"
#include "tarvix/signal.h"

namespace tvx::drv {

namespace {

// Header XORs this into the status byte it copies into the record.
constexpr uint16_t kStatusRecordFlip = 0x20;
// SetChannelRange clamps every channel range to 0..3.
constexpr int kTopChannelRange = 3;
constexpr uint16_t kDropKnockBit = 1u << 2;

// The queue indexes and flags are shared with the consumer, so each access goes through an
// atomic_ref with an explicit memory order.
std::atomic_ref<uint32_t> Word(uint32_t& w) { return std::atomic_ref<uint32_t>(w); }

}  // namespace

// Without a current interrupt the sequence ends after three conversions,
// the first at the highest offset.
void Tick::ReadWords(bool three) {
  // The five-word layout applies only when the caller did not ask for three words and the
  // calculation mode is nonzero.
  interrupted_ = !three && r_.irupt_calc_mode != 0;
  int n = interrupted_ ? 5 : 3;
  // Words are read from the highest offset down: with n 3, W0 comes from offset 4, W1 from 2 and
  // W2 from 0; with n 5, W0 comes from 8 and W4 from 0.
  for (int i = 0; i < n; ++i) w_[i] = int16_t(port_.Read(uint16_t(2 * (n - 1 - i))));
  status_ = port_.Read(kRegOverload);
}

double Tick::TakeSig() {
  // Sig is what was applied during the conversion just read; the pending values then become
  // applied, so the next tick reports what was written this tick.
  double sig = r_.applied_scan + r_.applied_bias;
  r_.applied_scan = r_.scan;
  r_.applied_bias = r_.bias;
  return sig;
}

// Only the drivers' own routine for the record's type is ever run; any
// other id ends the signal.
bool Tick::StepSignal(uint8_t* seg, uint16_t* cycle, bool running) {
  auto* s = HeldObject<TvxSignal>(r_.signal);
  int valid = 0;
  float value = 0;
  // Without a held signal, a known routine id and a matching type, valid stays 0 and the signal
  // ends below.
  if (s && IsSignalRoutine(r_.signal_routine) && s->type == r_.signal_routine) {
    int digital = -1;
    value = TvxSignalTick(s, &valid, seg, cycle, &digital);
    // The drop-knock output: bit 2 of the interrupt control register, set
    // for on unless the signal's polarity is 0.
    if (digital >= 0) {
      // Example: a PV signal with nonzero polarity sets the bit on digital 1; any other signal, or
      // polarity 0, sets it on digital 0.
      bool set = (digital == 1) == (s->type == TVX_SIG_PV && s->u.pulse.dk_polarity != 0);
      r_.shadow_irq = set ? uint16_t(r_.shadow_irq | kDropKnockBit) : uint16_t(r_.shadow_irq & ~kDropKnockBit);
      port_.Write(kRegIrqControl, r_.shadow_irq);
    }
  }
  // With running false only the drop-knock output above is updated; signal_running keeps its
  // value.
  if (!running) return false;
  r_.signal_running = valid;
  // The scan DAC is written only while the signal is valid, so the last value stays out after the
  // end.
  if (valid) port_.Write(kRegScan, TvxScanSet(&r_, value));
  return valid != 0;
}

void Tick::Potentials(double* vf, double* vu) const {
  double v2 = TvxConvertV(&r_, w_[2]);
  // With an interrupt, TvxEfCalc combines W2 with the two interrupt samples, and Vu is the part of
  // V(W2) beyond Vf.
  if (interrupted_) {
    *vf = TvxEfCalc(r_.irupt_calc_mode, v2, TvxConvertV(&r_, w_[3]), TvxConvertV(&r_, w_[4]));
    *vu = v2 - *vf;
  } else {
    *vf = v2;
    *vu = 0;
  }
}

int Tick::IruptAdjust(double vf, double vu) {
  int mode = s_.irupt_fb_mode;
  // Feedback mode 0 reports converged and leaves the bias DAC alone.
  if (mode == 0) return 1;
  double value;
  int converged = TvxIruptStep(&r_, mode, s_.irupt_gain, vf, vu, &value);
  TvxIruptValueSet(&r_, value);
  port_.Write(kRegBias, TvxBiasWord(&r_, mode));
  return converged;
}

void Tick::ApplyIeRange(int range) {
  TvxIeRangeWords w = TvxIeRangeSetup(&r_, range);
  // TvxIeRangeSetup decides which writes this change needs: the mode, timer and positive-feedback
  // writes happen only when it asks, while the range and both calibration words are always
  // written.
  if (w.mode_write) {
    r_.shadow_mode = uint16_t((r_.shadow_mode & ~w.mode_clear) | w.mode_set);
    port_.Write(TVX_REG_MODE, r_.shadow_mode);
  }
  r_.shadow_range = uint16_t((r_.shadow_range & ~w.range_clear) | w.range_set);
  port_.Write(TVX_REG_RANGE, r_.shadow_range);
  if (w.counter_load) {
    // The counter is loaded low byte first, then high byte, each with 2 in the upper byte.
    port_.Write(kRegTimer, uint16_t(2 << 8 | (w.counter & 0xFF)));
    port_.Write(kRegTimer, uint16_t(2 << 8 | w.counter >> 8));
  }
  if (w.pf_write) port_.Write(kRegPosFeed, uint16_t(r_.pf_code));
  port_.Write(kRegIOffset, TvxCurrentCalib(&r_));
  port_.Write(kRegVOffset, TvxVoltageCalib(&r_));
}

bool Tick::IncrIERange() {
  // False at the settings' bound, and then nothing is written.
  if (r_.ie_range >= s_.ie_upper) return false;
  ApplyIeRange(r_.ie_range + 1);
  return true;
}

bool Tick::DecrIERange() {
  if (r_.ie_range <= s_.ie_lower) return false;
  ApplyIeRange(r_.ie_range - 1);
  return true;
}

bool Tick::SetChannelRange(int range, int shift, int32_t PstatShared::*field, bool current) {
  // A request of -1 acts as 0 and 5 as 3; an unchanged range writes nothing and returns false.
  if (range < 0) range = 0;
  if (range > kTopChannelRange) range = kTopChannelRange;
  if (range == r_.*field) return false;
  // The range code sits in three bits starting at 3+shift: bits 3-5 for Vch (shift 0), bits 11-13
  // for Ich (shift 8).
  r_.shadow_channel = uint16_t((r_.shadow_channel & ~(0x38 << shift)) | TvxChannelRangeCode(range) << (3 + shift));
  port_.Write(TVX_REG_CHANNEL, r_.shadow_channel);
  // The range is stored before the calibration word is computed from the record.
  r_.*field = range;
  if (current)
    port_.Write(kRegIOffset, TvxCurrentCalib(&r_));
  else
    port_.Write(kRegVOffset, TvxVoltageCalib(&r_));
  return true;
}

bool Tick::SetVchRange(int range) { return SetChannelRange(range, 0, &PstatShared::vch_range, false); }
bool Tick::SetIchRange(int range) { return SetChannelRange(range, 8, &PstatShared::ich_range, true); }

double Tick::SetIchOffset(double volts) {
  // The stored and returned offset is TvxOffsetStep's result, which may differ from the request,
  // so callers compare against the returned value.
  r_.ich_offset = TvxOffsetStep(volts, s_.ioffset_res, s_.ich_offset_enable);
  port_.Write(kRegIOffset, TvxCurrentCalib(&r_));
  return r_.ich_offset;
}

double Tick::SetVchOffset(double volts) {
  r_.vch_offset = TvxOffsetStep(volts, s_.voffset_res, s_.vch_offset_enable);
  port_.Write(kRegVOffset, TvxVoltageCalib(&r_));
  return r_.vch_offset;
}

void Tick::SetScan(double volts) { port_.Write(kRegScan, TvxScanSet(&r_, volts)); }
void Tick::SetBias(double volts) { port_.Write(kRegBias, TvxBiasSet(&r_, volts)); }

void Tick::LatchDacs() {
  // The latch puts the pending bias and scan out now, so they count as applied at once rather than
  // at the next TakeSig.
  port_.Write(kRegLatch, 0);
  r_.applied_bias = r_.bias;
  r_.applied_scan = r_.scan;
}

void Tick::TimerPause() {
  // Only the timer-run bit is cleared; the range bits sharing this shadow stay as they are.
  r_.shadow_channel &= uint16_t(~kTimerRunBit);
  port_.Write(TVX_REG_CHANNEL, r_.shadow_channel);
}

// In galvanostat mode a range change rescales the applied current, and the
// converter word then follows the control input, not the range: never
// autorange there.
void Tick::AutorangeIE(int16_t word) {
  if (s_.ie_mode != 1 || r_.ctrl_mode == 0) return;
  // Beyond ±TVX_RANGE_UP_COUNTS the range steps up; within ±TVX_RANGE_DOWN_COUNTS it steps down;
  // between the two it stays.
  if (word > TVX_RANGE_UP_COUNTS || word < -TVX_RANGE_UP_COUNTS)
    IncrIERange();
  else if (word >= -TVX_RANGE_DOWN_COUNTS && word <= TVX_RANGE_DOWN_COUNTS)
    DecrIERange();
}

void Tick::AutorangeVch(const int16_t* words, int n) {
  if (s_.vch_range_mode != 1) return;
  // One word over the up threshold raises the range; it is lowered only when every word lies
  // within the down threshold. SetVchRange's clamp keeps range 3 at 3.
  bool over = false, small = true;
  for (int i = 0; i < n; ++i) {
    if (words[i] > TVX_RANGE_UP_COUNTS || words[i] < -TVX_RANGE_UP_COUNTS) over = true;
    if (words[i] < -TVX_RANGE_DOWN_COUNTS || words[i] > TVX_RANGE_DOWN_COUNTS) small = false;
  }
  if (over)
    SetVchRange(r_.vch_range + 1);
  else if (small)
    SetVchRange(r_.vch_range - 1);
}

void Tick::Header(uint32_t index, double t, double sig) {
  // The header fills bytes 0-15; the routines' own fields start at 16.
  Put<uint32_t>(0, index);
  Put<uint8_t>(4, uint8_t(r_.ie_range));
  Put<uint8_t>(5, uint8_t(r_.ich_range));
  Put<uint8_t>(6, uint8_t(r_.vch_range));
  Put<uint8_t>(7, uint8_t((status_ & 0xFF) ^ kStatusRecordFlip));
  Put<float>(8, float(t));
  Put<float>(12, float(sig));
}

// The whole ring must lie in held memory, and a slot smaller than the
// record gets only what fits.
::Queue* Tick::BoundQueue() {
  ::Queue* q = HeldObject<::Queue>(r_.queue);
  if (!q) return nullptr;
  // Computed in 64 bits so a large capacity times the record size cannot wrap before the
  // held-memory check.
  uint64_t bytes = TVX_QUEUE_HEADER + uint64_t(q->capacity) * q->record_size;
  // A single slot is refused: with capacity 1, next is always 0, which equals read 0, so no record
  // could ever be stored.
  if (q->capacity < 2 || !LockedBlockHeld(q, size_t(bytes))) return nullptr;
  return q;
}

bool Tick::Queue(int size, bool last) {
  ::Queue* q = BoundQueue();
  if (!q) return false;
  uint32_t capacity = q->capacity;
  uint32_t write = Word(q->write_index).load(std::memory_order_relaxed);
  uint32_t read = Word(q->read_index).load(std::memory_order_acquire);
  // One slot is always left empty: with capacity 4, write 3 and read 0, next is 0 and the record
  // is dropped.
  uint32_t next = write + 1 == capacity ? 0 : write + 1;
  if (next != read) {
    uint32_t n = q->record_size < uint32_t(size) ? q->record_size : uint32_t(size);
    std::memcpy(QueueSlot(q, write), rec_, n);
    // The index is published only after the copy, so the reader never sees a partly written slot.
    Word(q->write_index).store(next, std::memory_order_seq_cst);
    // The forwarding thread posts and keeps the notified word.
    if (Word(q->notified).load(std::memory_order_seq_cst) == 0) Word(q->data_ready).store(1, std::memory_order_release);
  } else {
    // A full ring counts the drop and never overwrites unread data.
    Word(q->dropped).fetch_add(1, std::memory_order_relaxed);
  }
  // A dropped last record must still end the run: the timer is paused, no
  // further record would ever carry the mark.
  if (last) Word(q->last_data).store(1, std::memory_order_release);
  return next != read;
}

void Tick::ReadTwoWords() {
  interrupted_ = false;
  // W0 comes from offset 2 and W1 from offset 0; interrupted_ is cleared so interrupted() reports
  // the plain layout.
  w_[0] = int16_t(port_.Read(2));
  w_[1] = int16_t(port_.Read(0));
  status_ = port_.Read(kRegOverload);
}

void Tick::WriteScanRaw(uint16_t code) { port_.Write(kRegScan, code); }

void Tick::EndQueue() {
  // Without a bound queue nothing is marked.
  if (::Queue* q = BoundQueue()) Word(q->ended).store(1, std::memory_order_release);
}

}  // namespace tvx::drv
