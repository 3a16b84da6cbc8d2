// A cell without dynamics: enough for start-up, identity and calibration
// reads. The full analog model (amplifier lag, compliance, filters, noise)
// replaces it behind the same interface.
#include <cmath>
#include <string>

#include "sim/analog_model.h"

namespace tvx::sim {

double ChannelGain(int range) {
  switch (range) {
    case 0: return 0.01;
    case 1: return 0.1;
    case 3: return 10.0;
    default: return 1.0;
  }
}

double IeResistor(int model, int range) {
  double base = (model == 33 || model == 35) ? 4e11 : 1e12;
  return base * std::pow(10.0, -range);
}

namespace {

constexpr double kOffsetDacVolts = 1.5e-3;
constexpr double kIeOverloadVolts = 3.3;
constexpr double kElectrometerOverloadVolts = 12.0;

class StaticCell final : public AnalogModel {
 public:
  explicit StaticCell(const BoardConfig& c) : config_(c) {}

  ChannelVolts Sample(const AnalogInputs& in, double) override {
    double e_ctrl = in.e_ctrl + Truth(in.ctrl_mode == 2 ? "ZRASCANOFST" : "SCANOFST", in.scan_range);
    double r_ie = IeResistor(config_.model, in.ie_range);
    bool open = config_.cell.kind == "open" || !(config_.cell.resistance > 0);
    double e = 0, i = 0;  // cell potential and current leaving the working electrode
    bool compliance = false;
    if (in.cell_on) {
      switch (in.ctrl_mode) {
        case 1:
          e = e_ctrl;
          i = open ? 0 : e / config_.cell.resistance;
          break;
        case 0:
          i = e_ctrl / r_ie;
          if (open) {
            compliance = i != 0;
            i = 0;
          } else {
            e = i * config_.cell.resistance;
          }
          break;
        default: break;  // ZRA with a passive cell, or open loop: nothing flows
      }
    }
    int s_hw = (config_.model == 16 || config_.model == 18) ? 1 : -1;
    double v_ie = s_hw * i * r_ie;

    ChannelVolts out;
    double e_el = Truth(in.slow ? "ELOFSTSLOW" : "ELOFST", in.ie_range) + Truth("VCHFILTEROFST", in.vch_filter) +
                  Truth("VCHRANGEOFST", in.vch_range);
    out.vch = (e + e_el + in.vch_offset_dac * kOffsetDacVolts) / ChannelGain(in.vch_range) + Truth("VCHPOSTOFST", 0);
    double e_ie = in.ctrl_mode == 0 ? (in.slow ? 0.0 : Truth("IEGOFST", in.ie_range))
                                    : Truth(in.slow ? "IEPOFSTSLOW" : "IEPOFST", in.ie_range);
    double e_i = e_ie + Truth("ICHFILTEROFST", in.ich_filter) + Truth("ICHRANGEOFST", in.ich_range);
    out.ich = (v_ie + e_i + in.ich_offset_dac * kOffsetDacVolts) / ChannelGain(in.ich_range) + Truth("ICHPOSTOFST", 0);
    out.ach = Truth("ACHOFST", 0);
    out.ie_overload = std::fabs(v_ie) > kIeOverloadVolts;
    out.control_overload = in.cell_on && compliance;
    out.electrometer_overload = std::fabs(e) > kElectrometerOverloadVolts;
    return out;
  }

 private:
  // "KEY[i]" for one entry of an array key, else "KEY" for all of them.
  double Truth(const std::string& key, int index) const {
    auto it = config_.truths.find(key + "[" + std::to_string(index) + "]");
    if (it == config_.truths.end()) it = config_.truths.find(key);
    return it == config_.truths.end() ? 0.0 : it->second;
  }

  const BoardConfig config_;
};

}  // namespace

std::unique_ptr<AnalogModel> MakeStaticCellModel(const BoardConfig& config) {
  return std::make_unique<StaticCell>(config);
}

}  // namespace tvx::sim
