// Drives a simulated board through its registers as the driver library
// does, and reads its converter words back in the library's units.
#pragma once
#include <cmath>
#include <cstdint>

#include "sim/board.h"

namespace tvx::sim {

// Control modes as register 20 bits 3-4 hold them.
enum class Control : uint16_t { kGalvanostat = 1u << 3, kPotentiostat = 0, kZra = 2u << 3, kOpen = 3u << 3 };

// Channel range codes (register 14) by range number.
inline constexpr uint16_t kRangeCode[] = {4, 2, 6, 0};

class BoardRig {
 public:
  explicit BoardRig(const BoardConfig& config) : board_(config) {
    board_.SetPacing(Pacing::kManual);
    board_.WriteWord(22, 0x001C);  // stability 0, fastest amplifier
    board_.WriteWord(12, 0x085B);  // scan range 0, DDS off
    Channels(2, 2);
    Sequence(18, 30, 2, 19);
  }

  Board& board() { return board_; }
  int model() const { return board_.config().model; }

  // Cell on, control mode, IE range; positive feedback off unless asked.
  void Cell(Control mode, int ie_range, bool on = true, bool pf = false) {
    ie_range_ = ie_range;
    uint16_t v = static_cast<uint16_t>(static_cast<uint16_t>(mode) | (ie_range << 5) | (pf ? 0 : 1u << 9) |
                                       (3u << 10) | (on ? 0x6 : 0));
    board_.WriteWord(20, v);
  }
  // Channel ranges by number; filter codes as written (0 = none).
  void Channels(int vch_range, int ich_range, int vch_filter = 0, int ich_filter = 0) {
    vch_range_ = vch_range;
    ich_range_ = ich_range;
    board_.WriteWord(14, static_cast<uint16_t>((kRangeCode[ich_range] << 11) | (ich_filter << 8) |
                                               (kRangeCode[vch_range] << 3) | vch_filter));
  }
  void Sequence(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    board_.WriteWord(8, static_cast<uint16_t>(b0 | (b1 << 8)));
    board_.WriteWord(10, static_cast<uint16_t>(b2 | (b3 << 8)));
  }
  // The bias DAC at once (written, then latched).
  void Bias(double volts) {
    board_.WriteWord(0, static_cast<uint16_t>(static_cast<int16_t>(-std::nearbyint(volts / 250e-6))));
    board_.WriteWord(4, 0);
  }
  void LoadCounter(int counter, uint16_t count) {
    board_.WriteWord(24, static_cast<uint16_t>(0x0300 | (counter << 6) | 0x34));
    board_.WriteWord(24, static_cast<uint16_t>((counter << 8) | (count & 0xFF)));
    board_.WriteWord(24, static_cast<uint16_t>((counter << 8) | (count >> 8)));
  }
  void Period(uint16_t n, uint16_t m) {
    LoadCounter(0, n);
    LoadCounter(1, m);
  }
  // Each tick acknowledged, as the interrupt routine would.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      board_.Tick();
      board_.ReadWord(30);
    }
  }

  int16_t Word(uint16_t offset) { return static_cast<int16_t>(board_.ReadWord(offset)); }
  // A word as the library converts it (calibration all zero, convention 0).
  double Volts(uint16_t offset) { return Word(offset) * VoltsPerCount(); }
  double Amperes(uint16_t offset) { return Word(offset) * AmperesPerCount(); }
  double VoltsPerCount() const { return 1e-4 * ChannelGain(vch_range_); }
  double AmperesPerCount() const {
    double sign = (model() == 16 || model() == 18) ? 1.0 : -1.0;
    return 1e-4 * ChannelGain(ich_range_) * sign / IeResistor(model(), ie_range_);
  }
  // One count, as a tolerance.
  double VoltStep() const { return std::fabs(VoltsPerCount()); }
  double AmpereStep() const { return std::fabs(AmperesPerCount()); }
  uint16_t Overload() { return board_.ReadWord(20); }

 private:
  Board board_;
  int ie_range_ = 0, vch_range_ = 2, ich_range_ = 2;
};

inline BoardConfig CellBoard(int model, const CellConfig& cell) {
  BoardConfig c;
  c.model = model;
  c.cell = cell;
  return c;
}

}  // namespace tvx::sim
