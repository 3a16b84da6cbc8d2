/*
 * Simulates one potentiostat board behind a single lock. Bus reads and writes go through
 * ReadLocked and WriteLocked, which keep every written word, act on edges in the control, channel,
 * timer and interrupt registers, and flag switching writes. Each tick advances board time by the
 * timer period and runs up to four sequencer codes; these sample the analog model and shift
 * converter words into a five-slot queue. The tick then latches the overload register, moves the
 * bias and scan holding registers to their DAC outputs and sets the pending request. The interrupt
 * sink and ready callback are copied under the lock and called outside it, so they may touch the
 * registers.
 */
#include "sim/board.h"

#include <algorithm>
#include <cmath>

#include "sim/tick_engine.h"

namespace tvx::sim {

namespace {

// Bounds on the register trace and the note log; beyond them the oldest entry is dropped.
constexpr size_t kTraceLimit = 1u << 16;
constexpr size_t kNoteLimit = 256;
constexpr double kTimerClockHz = 2e6;
// Time from one sequencer conversion to the next within a tick.
constexpr double kConversionSpacing = 13.25e-6;
// One count is 0.1 mV, so a 16-bit result spans ±3.2767 V, the same bound the channel overload
// checks use.
constexpr double kVoltsPerCount = 1e-4;
constexpr double kChannelFullScale = 3.2767;
// A range or channel switch flags a transient only when the tick period is shorter than this.
constexpr double kSettleTime = 0.5e-3;
// DAC scales summed into the control input: volts per bias count, per scan offset count around
// code 2048, and per scan count for each scan range.
constexpr double kBiasVolts = 250e-6;
constexpr double kScanOffsetVolts = 4e-6;
constexpr std::array<double, 3> kScanVolts = {12.5e-6, 50e-6, 200e-6};

// Register 12
constexpr uint16_t kCtrlScanOffsetSelect = 1u << 5;
// WriteControl acts on the rising edge of this bit, the end of the reset pulse.
constexpr uint16_t kCtrlReset = 1u << 6;  // active low
constexpr uint16_t kCtrlFast = 1u << 7;
// Load strobes act on rising edges: amplitude takes the last DDS register word, frequency the last
// two.
constexpr uint16_t kCtrlDdsAmplitudeLoad = 1u << 9;
constexpr uint16_t kCtrlDdsFrequencyLoad = 1u << 10;
constexpr uint16_t kCtrlDdsOff = 1u << 8;
constexpr uint16_t kCtrlDdsHold = 1u << 11;
// Frequency is word × 8 MHz / 2^32 and peak amplitude word × 5.12 V / 2^bits.
constexpr double kDdsClockHz = 8e6;
constexpr double kDdsFullScale = 5.12;
// Register 14
constexpr uint16_t kChanStrobe = 1u << 6;
constexpr uint16_t kChanRun = 1u << 7;
// Register 20: the bits whose change disturbs the signals for a while
constexpr uint16_t kRangeSwitchingBits = 0x01FE;
// Set at power-on, so positive feedback stays off until a write clears it; the feedback DAC's 14
// bits divide by 16384 into a fraction.
constexpr uint16_t kRangePfOff = 1u << 9;
constexpr double kPfFullScale = 16384.0;
// Register 28
constexpr uint16_t kIrqLineSelect = 0xC0;

// ISA lines indexed by register 28 bits 6 and 7: 0x80 gives index 2, IRQ 11.
constexpr std::array<int, 4> kLines = {5, 10, 11, 15};

// Channel range code -> range number; unknown codes act as range 2.
int ChannelRange(unsigned code) {
  // Only the low three bits are decoded, so 0x0C reads as code 4, range 0.
  switch (code & 7) {
    case 4: return 0;
    case 2: return 1;
    case 6: return 2;
    case 0: return 3;
    case 7: return 4;
    default: return 2;
  }
}

// Filter code -> the filter whose calibration offsets apply.
int FilterNumber(unsigned code) { return (code & 7) <= 3 ? int(code & 7) : 0; }

// Scan range from control bits 2 to 4: pattern 3 gives range 0, pattern 5 range 1, any other range
// 2.
int ScanRange(uint16_t control) {
  switch ((control >> 2) & 7) {
    case 3: return 0;
    case 5: return 1;
    default: return 2;
  }
}

// Rounds to the nearest count and clamps: 1.23456 V gives 12346, 4 V gives 32767, -4 V gives
// -32768.
int16_t Adc(double volts) {
  double counts = std::nearbyint(volts / kVoltsPerCount);
  if (!(counts > -32768)) return -32768;  // NaN reads as the negative rail
  if (counts > 32767) return 32767;
  return static_cast<int16_t>(counts);
}

}  // namespace

// A null model gets the standard analog model built from the same config; only PCI boards get a
// bridge.
Board::Board(const BoardConfig& config, std::unique_ptr<AnalogModel> model)
    : config_(config), model_(model ? std::move(model) : MakeAnalogModel(config)) {
  if (config_.bus == Bus::kPci) bridge_ = std::make_unique<PciBridge>(config_);
  faults_ = config_.faults;
  // Power-on: positive feedback off, everything else 0.
  written_[TVX_REG_RANGE / 2] = kRangePfOff;
  // Built after all other state is set, since the engine is handed the board itself.
  engine_ = std::make_unique<TickEngine>(*this);
}

// The engine goes first, while every member it can reach through the board is still intact.
Board::~Board() { engine_.reset(); }

// An odd offset reads the word at the even offset below, but the trace keeps the offset as given.
uint16_t Board::ReadWord(uint16_t offset) {
  std::lock_guard lock(mutex_);
  uint16_t value = ReadLocked(offset & ~1u);
  Record(false, offset, value);
  return value;
}

void Board::WriteWord(uint16_t offset, uint16_t value) {
  std::lock_guard lock(mutex_);
  Record(true, offset, value);
  WriteLocked(offset & ~1u, value);
}

// Reads and traces the whole word at the even offset, then returns its high byte for an odd
// offset.
uint8_t Board::ReadByte(uint16_t offset) {
  std::lock_guard lock(mutex_);
  uint16_t value = ReadLocked(offset & ~1u);
  Record(false, offset & ~1u, value);
  return static_cast<uint8_t>(value >> (8 * (offset & 1)));
}

// The byte goes into the last word written there: two byte writes, low then
// high, act as one word write.
void Board::WriteByte(uint16_t offset, uint8_t value) {
  std::lock_guard lock(mutex_);
  uint16_t word_offset = offset & ~1u;
  // Offsets past the register file start from 0; WriteLocked then drops the write, though it is
  // still traced.
  uint16_t word = word_offset < kRegisterSpan ? written_[word_offset / 2] : 0;
  if (offset & 1)
    word = static_cast<uint16_t>((word & 0x00FF) | (value << 8));
  else
    word = static_cast<uint16_t>((word & 0xFF00) | value);
  Record(true, word_offset, word);
  WriteLocked(word_offset, word);
}

uint16_t Board::ReadLocked(uint16_t offset) {
  switch (offset) {
    // The converter results, newest first.
    case 0: case 2: case 4: case 6: case 8:
      // Offset 2n reads slot n, so offset 8 holds the result four conversions back.
      return static_cast<uint16_t>(results_[offset / 2]);
    case kRegOverload:
      // Until a sequence latches, and again after a reset pulse, a read samples the current and
      // voltage channels at the present board time.
      return latched_ ? overload_ : LiveOverloadLocked(time_);
    case kRegStatus: {
      // Digital inputs sit in bits 2 to 5 and the model number in bits 8 to 13; the busy bit shows
      // only under the stuck-busy fault.
      uint16_t status = static_cast<uint16_t>((digital_in_ & 0xF) << 2);
      if (faults_.busy_stuck) status |= kStatusBusy;
      if (pending_ && (written_[TVX_REG_IRQ / 2] & kIrqEnable)) status |= kStatusRequest;
      status |= static_cast<uint16_t>((config_.model & 0x3F) << 8);
      return status;
    }
    case kRegAcknowledge:
      // Reading here clears the pending request, so the status request bit drops.
      pending_ = false;
      return 0;
    default:
      Note("read of unused register " + std::to_string(offset));
      return 0;
  }
}

void Board::WriteLocked(uint16_t offset, uint16_t value) {
  if (offset >= kRegisterSpan) return;
  uint16_t old = written_[offset / 2];
  // Stored before dispatch, so handlers see the new word in written_ and get the previous one as
  // old.
  written_[offset / 2] = value;
  switch (offset) {
    case TVX_REG_SCAN:
      // With the control register's scan offset select set, a scan write loads the 12-bit scan
      // offset DAC instead.
      if (written_[TVX_REG_CONTROL / 2] & kCtrlScanOffsetSelect) {
        scan_offset_ = value & 0xFFF;
        written_[TVX_REG_SCAN / 2] = old;  // the scan holding register keeps its code
      }
      break;
    case TVX_REG_LATCH:
      // A latch write moves both holding registers to the DAC outputs at once, without waiting for
      // a tick.
      bias_out_ = written_[TVX_REG_BIAS / 2];
      scan_out_ = written_[TVX_REG_SCAN / 2];
      break;
    case TVX_REG_CONTROL: WriteControl(old, value); break;
    case TVX_REG_CHANNEL: WriteChannel(old, value); break;
    case TVX_REG_RANGE:
      if ((old ^ value) & kRangeSwitchingBits) switched_ = true;
      break;
    case TVX_REG_TIMER: WriteTimer(value); break;
    case TVX_REG_DDS:
      // Keeps the last two words: a frequency load uses the earlier as the high half.
      dds_prev_ = dds_last_;
      dds_last_ = value;
      break;
    case TVX_REG_IRQ: WriteIrqControl(old, value); break;
    case TVX_REG_ANALOG_OUT: analog_out_ = value; break;
    default: break;
  }
}

void Board::WriteControl(uint16_t old, uint16_t value) {
  uint16_t rose = value & ~old;
  if (rose & kCtrlDdsAmplitudeLoad) dds_amplitude_ = dds_last_;
  // Writing 0x0001 then 0x0000 and raising the frequency bit gives 0x00010000, 122.0703125 Hz.
  if (rose & kCtrlDdsFrequencyLoad) dds_frequency_ = (uint32_t(dds_prev_) << 16) | dds_last_;
  // Leaving hold starts the sine at phase zero.
  if (old & ~value & kCtrlDdsHold) dds_start_ = time_;
  // The end of a reset pulse (low while fast timing is on) clears the
  // converter, sequencer and DDS core; the register file is kept.
  if ((rose & kCtrlReset) && (value & kCtrlFast)) {
    // Results read 0 and the overload register returns to live sampling until the next sequence.
    results_ = {};
    dds_frequency_ = 0;
    dds_amplitude_ = 0;
    latched_ = false;
  }
}

void Board::WriteChannel(uint16_t old, uint16_t value) {
  // Any change beyond the strobe and run bits marks a switch for the next tick's transient check.
  if ((old ^ value) & ~(kChanStrobe | kChanRun)) switched_ = true;
  if ((value & kChanRun) != (old & kChanRun)) engine_->TimerChanged((value & kChanRun) != 0);
  if (value & ~old & kChanStrobe) engine_->Strobe();
}

void Board::WriteTimer(uint16_t value) {
  // The high byte picks the target, the low byte is the data: counters 0 to 2, or 3 for a control
  // word.
  unsigned target = value >> 8;
  uint8_t data = value & 0xFF;
  if (target == 3) {
    // A control word names a counter in data bits 6 and 7 and restarts its byte order at the low
    // byte; counter 3 is ignored.
    unsigned counter = data >> 6;
    if (counter < 3) timer_.high_next[counter] = false;
    return;
  }
  if (target > 2) {
    Note("timer write to unknown target " + std::to_string(target));
    return;
  }
  // Bytes alternate low then high: writing 0x0064 then 0x0000 loads counter 0 with 100.
  if (!timer_.high_next[target]) {
    timer_.low[target] = data;
    timer_.high_next[target] = true;
    return;
  }
  timer_.count[target] = static_cast<uint16_t>(timer_.low[target] | (data << 8));
  timer_.high_next[target] = false;
  // Only counters 0 and 1 set the tick period, so only their loads reach the engine.
  if (target < 2) engine_->TimerChanged(false);
}

// The line select is written once at creation; a later change moves the
// board to another interrupt line, where nobody may listen.
void Board::WriteIrqControl(uint16_t old, uint16_t value) {
  // Old 0x00 and new 0x40 notes a move from IRQ 5 to IRQ 10.
  if (line_selected_ && ((old ^ value) & kIrqLineSelect))
    Note("interrupt line moved from IRQ " + std::to_string(kLines[(old >> 6) & 3]) + " to IRQ " +
         std::to_string(kLines[(value >> 6) & 3]));
  line_selected_ = true;
}

bool Board::Requesting() const {
  std::lock_guard lock(mutex_);
  return pending_ && (written_[TVX_REG_IRQ / 2] & kIrqEnable);
}

bool Board::InterruptPending() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

int Board::SelectedLine() const {
  std::lock_guard lock(mutex_);
  return kLines[(written_[TVX_REG_IRQ / 2] >> 6) & 3];
}

double Board::TickPeriod() const {
  std::lock_guard lock(mutex_);
  // A zero count stands for 65536; counts 100 and 200 give 20000 / 2 MHz = 10 ms.
  double n = timer_.count[0] ? timer_.count[0] : 65536.0;
  double m = timer_.count[1] ? timer_.count[1] : 65536.0;
  return n * m / kTimerClockHz;
}

bool Board::TimerRunning() const {
  std::lock_guard lock(mutex_);
  return written_[TVX_REG_CHANNEL / 2] & kChanRun;
}

uint16_t Board::TimerCount(int counter) const {
  std::lock_guard lock(mutex_);
  return counter >= 0 && counter < 3 ? timer_.count[counter] : 0;
}

void Board::Tick() {
  bool raised;
  {
    std::lock_guard lock(mutex_);
    raised = TickLocked();
  }
  Deliver(raised);
}

bool Board::TickIfRunning() {
  bool raised;
  {
    std::lock_guard lock(mutex_);
    // Checked under the tick's own lock, so no write can land between the check and the tick.
    if (!(written_[TVX_REG_CHANNEL / 2] & kChanRun)) return false;
    raised = TickLocked();
  }
  Deliver(raised);
  return true;
}

void Board::Deliver(bool raised) {
  if (!raised) return;
  // Copied under the lock and called outside it, so the sink may access registers while
  // SetInterruptSink runs elsewhere.
  std::function<void()> sink;
  {
    std::lock_guard lock(mutex_);
    sink = sink_;
  }
  if (sink) sink();
}

// Convert first (the DACs still hold the previous tick's values), latch
// the status, then put out the holding registers and raise the interrupt.
bool Board::TickLocked() {
  // Same period as TickPeriod, computed inline because the lock is already held.
  double n = timer_.count[0] ? timer_.count[0] : 65536.0;
  double m = timer_.count[1] ? timer_.count[1] : 65536.0;
  double period = n * m / kTimerClockHz;
  time_ += period;
  ++ticks_;
  uint16_t transient = 0;
  // A request still pending from the previous tick counts as an overrun and sets overload bit 5.
  if (pending_) {
    ++overruns_;
    transient = 1u << 5;
  }
  // A switch sets bit 5 only when the period is under 0.5 ms; at a 1 ms period it does not.
  if (switched_ && period < kSettleTime) transient = 1u << 5;
  switched_ = false;

  // Overload bits are active low: all five start set and each condition seen clears its bit.
  uint16_t flags = 0x1F;
  double t = time_;
  bool done = false;
  uint16_t seq_a = written_[TVX_REG_SEQ_A / 2], seq_b = written_[TVX_REG_SEQ_B / 2];
  // Up to four codes, the first register's low byte first.
  const uint8_t codes[4] = {uint8_t(seq_a), uint8_t(seq_a >> 8), uint8_t(seq_b), uint8_t(seq_b >> 8)};
  for (uint8_t code : codes) {
    if (done) break;
    Convert(code, &t, &flags, &done);
  }
  overload_ = flags | transient;
  latched_ = true;

  // The DACs change after the conversions, so this tick converted with the previous tick's holding
  // values.
  bias_out_ = written_[TVX_REG_BIAS / 2];
  scan_out_ = written_[TVX_REG_SCAN / 2];
  pending_ = true;
  // Pending is set even with interrupts disabled; only an enabled request goes to the sink.
  return written_[TVX_REG_IRQ / 2] & kIrqEnable;
}

void Board::Convert(uint8_t code, double* at_time, uint16_t* flags, bool* done) {
  // Odd codes end the sequence without converting or advancing time.
  if (code & 1) {
    *done = true;
    return;
  }
  double t = *at_time;
  *at_time += kConversionSpacing;
  AnalogInputs inputs = InputsLocked();
  auto sample = [&](double at) {
    ChannelVolts v = model_->Sample(inputs, at);
    // Any sample can clear a bit, so one bad conversion marks the whole tick.
    if (std::fabs(v.ich) > kChannelFullScale) *flags &= ~(1u << 0);
    if (v.ie_overload) *flags &= ~(1u << 1);
    if (std::fabs(v.vch) > kChannelFullScale) *flags &= ~(1u << 2);
    if (v.control_overload) *flags &= ~(1u << 3);
    if (v.electrometer_overload) *flags &= ~(1u << 4);
    return v;
  };
  auto shift_in = [&](int16_t word) {
    // Shifts the queue towards older, dropping slot 4.
    for (size_t i = results_.size() - 1; i > 0; --i) results_[i] = results_[i - 1];
    results_[0] = word;
  };
  switch (code) {
    case 18: shift_in(Adc(sample(t).ich)); break;
    case 30: shift_in(Adc(sample(t).ach)); break;
    case 2: shift_in(Adc(sample(t).vch)); break;
    case 0: {
      // Current interrupt: the switch opens now, the voltage is converted
      // half and whole interval later, and the sequence waits for it.
      double interval = (timer_.count[2] ? timer_.count[2] : 65536.0) / kTimerClockHz;
      // Advances the model to t with the switch closed, so the interrupted inputs hold from t
      // onward; its result sets no flag.
      model_->Sample(inputs, t);
      inputs.interrupted = true;
      // This code shifts in two words, two of the five slots.
      shift_in(Adc(sample(t + interval / 2).vch));
      shift_in(Adc(sample(t + interval).vch));
      *at_time = t + interval + kConversionSpacing;
      break;
    }
    default:
      Note("sequencer code " + std::to_string(code) + " ends the sequence");
      *done = true;
      break;
  }
}

AnalogInputs Board::InputsLocked() const {
  AnalogInputs in;
  uint16_t control = written_[TVX_REG_CONTROL / 2], channel = written_[TVX_REG_CHANNEL / 2], range = written_[TVX_REG_RANGE / 2];
  in.scan_range = ScanRange(control);
  // Signed words, all summed negatively: bias 4000 gives -1 V, scan 1000 on range 0 gives -12.5
  // mV, and the offset's power-on code 2048 adds 0.
  in.e_ctrl = -static_cast<int16_t>(bias_out_) * kBiasVolts -
              static_cast<int16_t>(scan_out_) * kScanVolts[in.scan_range] -
              (static_cast<int>(scan_offset_ & 0xFFF) - 2048) * kScanOffsetVolts;
  switch ((range >> 3) & 3) {
    case 0: in.ctrl_mode = 1; break;
    case 1: in.ctrl_mode = 0; break;
    case 2: in.ctrl_mode = 2; break;
    default: in.ctrl_mode = 3; break;
  }
  // The cell is on only with both bits 1 and 2 set.
  in.cell_on = (range & 0x6) == 0x6;
  in.ie_range = (range >> 5) & 0xF;
  // Slow applies only to models 16 and 18 with range bits 10 and 11 both clear.
  in.slow = (config_.model == 16 || config_.model == 18) && ((range >> 10) & 3) == 0;
  in.vch_range = ChannelRange(channel >> 3);
  in.ich_range = ChannelRange(channel >> 11);
  in.vch_filter = FilterNumber(channel);
  in.ich_filter = FilterNumber(channel >> 8);
  in.ich_offset_dac = static_cast<int16_t>(written_[TVX_REG_I_OFFSET / 2]);
  in.vch_offset_dac = static_cast<int16_t>(written_[TVX_REG_V_OFFSET / 2]);
  uint16_t mode = written_[TVX_REG_MODE / 2];
  // Code 3 acts as 2.
  in.stability = std::min(mode & 3, 2);
  // Speed select is active low; with several bits clear the slowest wins.
  unsigned speed = (mode >> 2) & 7;
  // Speed pattern 0b101 has only its middle bit clear and gives 2; 0b111 gives 0.
  in.ca_speed = !(speed & 4) ? 3 : !(speed & 2) ? 2 : !(speed & 1) ? 1 : 0;
  in.pf_on = !(range & kRangePfOff);
  in.pf_fraction = (written_[TVX_REG_POS_FEED / 2] & 0x3FFF) / kPfFullScale;
  // Off or hold, or a zero frequency or amplitude word, leaves dds_peak 0; amplitude 2048 with 12
  // bits gives 2.56 V peak.
  if (!(control & (kCtrlDdsOff | kCtrlDdsHold)) && dds_frequency_ && dds_amplitude_) {
    in.dds_peak = dds_amplitude_ * kDdsFullScale / std::ldexp(1.0, config_.dds_amplitude_bits);
    in.dds_hz = dds_frequency_ * kDdsClockHz / 4294967296.0;
    in.dds_start = dds_start_;
  }
  return in;
}

// Samples current and voltage at the same instant for all five conditions, then restores the
// result queue so the read leaves results unchanged; no transient bit is set.
uint16_t Board::LiveOverloadLocked(double t) {
  uint16_t flags = 0x1F;
  bool done = false;
  std::array<int16_t, 5> keep = results_;
  double at = t;
  Convert(18, &at, &flags, &done);
  at = t;
  Convert(2, &at, &flags, &done);
  results_ = keep;
  return flags;
}

double Board::Time() const {
  std::lock_guard lock(mutex_);
  return time_;
}

void Board::SetInterruptSink(std::function<void()> sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void Board::SetReadyForTick(std::function<bool()> ready) {
  std::lock_guard lock(mutex_);
  ready_ = std::move(ready);
}

bool Board::ReadyForTick() const {
  std::function<bool()> ready;
  {
    std::lock_guard lock(mutex_);
    ready = ready_;
  }
  // With no callback set the board is always ready.
  return !ready || ready();
}

void Board::SetPacing(Pacing pacing, double time_scale) { engine_->SetPacing(pacing, time_scale); }

// Callers hold the lock.
void Board::Record(bool write, uint16_t offset, uint16_t value) {
  if (trace_.size() >= kTraceLimit) trace_.pop_front();
  trace_.push_back({write, offset, value});
}

// By default reads of the status register are left out; writes to it stay.
std::vector<RegisterAccess> Board::Trace(bool without_status_polls) const {
  std::lock_guard lock(mutex_);
  std::vector<RegisterAccess> out;
  out.reserve(trace_.size());
  for (const auto& a : trace_)
    if (!(without_status_polls && !a.write && a.offset == kRegStatus)) out.push_back(a);
  return out;
}

void Board::ClearTrace() {
  std::lock_guard lock(mutex_);
  trace_.clear();
}

BoardFaults Board::Faults() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

void Board::SetFaults(const BoardFaults& faults) {
  {
    std::lock_guard lock(mutex_);
    faults_ = faults;
  }
  // The bridge has its own lock and is updated after the board lock is released.
  if (bridge_) bridge_->SetFaults(faults.vpd_never_ready, faults.vpd_latency_polls);
}

void Board::SetDigitalInputs(uint8_t bits) {
  std::lock_guard lock(mutex_);
  digital_in_ = bits & 0xF;
}

// After a scan write under offset select this still shows the earlier scan code.
uint16_t Board::LastWritten(uint16_t offset) const {
  std::lock_guard lock(mutex_);
  return offset < kRegisterSpan ? written_[offset / 2] : 0;
}

uint32_t Board::DdsFrequencyWord() const {
  std::lock_guard lock(mutex_);
  return dds_frequency_;
}

uint16_t Board::DdsAmplitude() const {
  std::lock_guard lock(mutex_);
  return dds_amplitude_;
}

uint64_t Board::Overruns() const {
  std::lock_guard lock(mutex_);
  return overruns_;
}

uint64_t Board::Ticks() const {
  std::lock_guard lock(mutex_);
  return ticks_;
}

// Callers hold the lock; AddNote is the locking entry.
void Board::Note(std::string text) {
  if (notes_.size() >= kNoteLimit) notes_.pop_front();
  notes_.push_back(std::move(text));
}

void Board::AddNote(std::string text) {
  std::lock_guard lock(mutex_);
  Note(std::move(text));
}

std::vector<std::string> Board::Notes() const {
  std::lock_guard lock(mutex_);
  return {notes_.begin(), notes_.end()};
}

}  // namespace tvx::sim
