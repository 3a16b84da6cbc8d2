// One board interrupt's work on the attached record: the converter words,
// the record being built, and the kernel copies of the library operations
// the routines need (range changes, DAC writes, timer pause, the queue).
// Everything runs with the record's lock held; register writes go straight
// to the board, never through a device request.
#pragma once
#include <cstdint>
#include <cstring>

#include "drivers/common/sampling_routines.h"
#include "tarvix/pstat_calc.h"
#include "tarvix/queue.h"

namespace tvx::drv {

inline constexpr int kMaxRecord = 72;

class Tick {
 public:
  explicit Tick(InterruptContext& c) : port_(c.port), r_(c.record), s_(c.record.settings) {}

  PstatShared& record() { return r_; }
  const TvxPstatSettings& settings() const { return s_; }

  // Reads the converter words and the status word. `three` reads the
  // three-conversion layout whatever the calculation mode: the modes whose
  // sequence never interrupts the current.
  void ReadWords(bool three);
  int16_t W(int i) const { return w_[i]; }
  uint16_t status() const { return status_; }
  bool interrupted() const { return interrupted_; }

  // Sig of this tick; the pending DAC values become the applied ones.
  double TakeSig();
  // Steps the attached signal and writes its value to the scan DAC. False
  // when the signal has ended (or none is attached): the value is then not
  // written. `running` false: the outputs only, the signal stays ended.
  bool StepSignal(uint8_t* seg, uint16_t* cycle, bool running);

  // Vf and Vu from the voltage words (V(W2) alone without an interrupt).
  void Potentials(double* vf, double* vu) const;
  // Current-interrupt feedback; 1 when converged (always without feedback).
  int IruptAdjust(double vf, double vu);

  bool IncrIERange();
  bool DecrIERange();
  bool SetVchRange(int range);
  bool SetIchRange(int range);
  // The user offsets, stepped as the library steps them, with the
  // channel's calibration update; the offset set.
  double SetIchOffset(double volts);
  double SetVchOffset(double volts);
  void TimerPause();

  // The DACs' pending values, and the latch that puts them out at once.
  void SetScan(double volts);
  void SetBias(double volts);
  void LatchDacs();

  // The common autoranging steps.
  void AutorangeIE(int16_t word);
  void AutorangeVch(const int16_t* words, int n);

  // The record under construction.
  template <class T>
  void Put(int offset, T value) {
    std::memcpy(rec_ + offset, &value, sizeof value);
  }
  // The point counter before its increment.
  uint32_t CountPoint() { return r_.point_counter++; }
  // The time-domain header: point index, ranges in force, status byte, T
  // and Sig.
  void Header(uint32_t index, double t, double sig);
  // Puts the record into the bound queue when feeding; a last record
  // marks the end even when the queue is full. False when it was dropped.
  bool Queue(int size, bool last);
  // The two words of the impedance and waveform modes: W0 the current
  // (offset 2), W1 the voltage (offset 0).
  void ReadTwoWords();
  void WriteScanRaw(uint16_t code);
  // Marks the bound queue's end (the ranging modes).
  void EndQueue();

 private:
  ::Queue* BoundQueue();
  void ApplyIeRange(int range);
  bool SetChannelRange(int range, int shift, int32_t PstatShared::*field, bool current);

  BoardPort& port_;
  PstatShared& r_;
  const TvxPstatSettings& s_;
  int16_t w_[5] = {};
  uint16_t status_ = 0;
  bool interrupted_ = false;
  alignas(8) uint8_t rec_[kMaxRecord] = {};
};

}  // namespace tvx::drv
