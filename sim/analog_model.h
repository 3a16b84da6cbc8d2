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
  int stability = 0;           // 0..2, picks the IE converter's feedback capacitor
  int ca_speed = 0;            // 0 (fastest) .. 3
  bool pf_on = false;          // positive feedback path closed
  double pf_fraction = 0;      // PF DAC code / 16384
  bool interrupted = false;    // the current-interrupt switch is open
  // The DDS sine summed into the control input: amplitude 0 when it is off.
  double dds_peak = 0;         // volts
  double dds_hz = 0;
  double dds_start = 0;        // board time of phase zero

  bool operator==(const AnalogInputs&) const = default;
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
  // The channels at board time t. The inputs are taken to have held since
  // the previous call; a t not after it reads the present state.
  virtual ChannelVolts Sample(const AnalogInputs& in, double t) = 0;
};

// The potentiostat front end (control amplifier, IE converter, channels
// and their filters) on the board's configured cell, with the board's error
// terms (truths) added so that the calibration keys of the same values read
// back exactly.
std::unique_ptr<AnalogModel> MakeAnalogModel(const BoardConfig& config);

// Channel gain (signal volts per converter volt) of a channel range number.
double ChannelGain(int range);
// IE converter resistor of a model's range, ohms.
double IeResistor(int model, int range);
// Corner frequency of a channel filter number, hertz; 0 for no filter.
double FilterCorner(int filter);

}  // namespace tvx::sim
