// The seam between the register file and the analog side of a board: at
// each conversion the board asks the model for the converter-input volts of
// its three channels. Implementations hold the cell and amplifier state and
// advance it in board time; they are called under the board's lock only.
#pragma once
#include <cstdint>
#include <memory>

#include "sim/sim_settings.h"

namespace tvx::sim {

// What the analog side sees of the board's registers at one instant.
struct AnalogInputs {
  double e_ctrl = 0;     // control input of the amplifier, volts
  int ctrl_mode = 1;     // 0 galvanostat, 1 potentiostat, 2 ZRA, 3 open loop
  bool cell_on = false;  // both cell switches closed
  bool slow = false;     // models 16/18 slow speed
  int ie_range = 0;      // IE converter range code
  int ich_range = 2;     // channel range numbers 0..4
  int vch_range = 2;
  int ich_filter = 1;    // filter numbers 0..3
  int vch_filter = 1;
  int scan_range = 0;    // 0..2
  int16_t ich_offset_dac = 0;  // registers 16 and 18 as written
  int16_t vch_offset_dac = 0;
};

// Volts at the converter inputs (after gain and offsets) and the analog
// overload conditions (true = condition present).
struct ChannelVolts {
  double ich = 0, vch = 0, ach = 0;
  bool ie_overload = false;
  bool control_overload = false;
  bool electrometer_overload = false;
};

class AnalogModel {
 public:
  virtual ~AnalogModel() = default;
  // The channels at board time t (seconds, non-decreasing between calls).
  virtual ChannelVolts Sample(const AnalogInputs& in, double t) = 0;
};

// A cell that settles at once: a resistor or an open circuit at the applied
// potential, with the board's error terms (truths) added so that the
// calibration keys of the same values read back exactly.
std::unique_ptr<AnalogModel> MakeStaticCellModel(const BoardConfig& config);

// Channel gain (signal volts per converter volt) of a channel range number.
double ChannelGain(int range);
// IE converter resistor of a model's range, ohms.
double IeResistor(int model, int range);

}  // namespace tvx::sim
