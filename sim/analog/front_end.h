// The analog side of a board: summing node and control amplifier (lag and
// compliance), the cell, the IE converter (lag per stability, saturation),
// the electrometer, and the two measuring channels (offset DAC, range gain,
// 2nd-order filter) up to the converter inputs.
//
// Between samples the inputs are constant, and with them the whole chain is
// an affine system stepped exactly (matrix exponential), whatever the
// interval. The only non-linearities are the current limits (IE converter
// saturation, amplifier compliance): each is a linear regime of its own,
// and a step that crosses from one to another is split at the crossing.
// The DDS sine is added by superposition, as the steady-state response of
// the same chain at the operating point.
//
// Owned by its board and called under the board's lock only.
#pragma once
#include <complex>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "sim/analog/cell.h"
#include "sim/analog/linear_system.h"
#include "sim/analog_model.h"

namespace tvx::sim::analog {

class FrontEnd final : public AnalogModel {
 public:
  explicit FrontEnd(const BoardConfig& config);
  ChannelVolts Sample(const AnalogInputs& in, double t) override;

  // How the cell current is set at the present state (for tests and logs).
  enum class Drive { kNone, kFree, kHighIe, kLowIe, kHighCompliance, kLowCompliance };

 private:
  // Everything the inputs fix for one interval.
  struct Setup {
    int mode = 1;
    bool driven = false;        // the amplifier pushes current through the cell
    bool runaway = false;       // feedback beyond the cell: only a limit holds the current
    double e_ctrl = 0;          // DC control input with its error terms
    double r_ie = 1, s_hw = -1;
    double r_pf = 0, k_pf = 0;  // positive feedback: ohms and fraction
    bool interrupted = false;
    bool slow = false;
    double tau_ca = 0, tau_ie = 0, tau_slow = 0;
    double g_i = 1, g_v = 1;
    double off_i = 0, off_v = 0, post_i = 0, post_v = 0, ach = 0;
    double w_i = 0, w_v = 0;    // filter corners, rad/s (0: none)
    double v_compliance = 12;
    // The LDX boards' voltage sense is wired the other way round; their
    // library scales the voltage by a negative factor to match.
    double v_sense = 1;
  };
  using Row = State;

  Setup MakeSetup(const AnalogInputs& in) const;
  // MakeSetup's result, kept while the inputs other than the control
  // potential stay the same (they mostly do from one tick to the next).
  const Setup& SetupFor(const AnalogInputs& in);
  Drive DriveAt(const Setup& s, const State& x) const;
  Row CurrentRow(const Setup& s, Drive d) const;
  Matrix SystemMatrix(const Setup& s, Drive d) const;
  // Rows of the electrometer potential and of the two channel amplifier
  // outputs (before their filters).
  Row MeasuredRow(const Setup& s, Drive d) const;
  Row ChannelRow(const Setup& s, Drive d, bool current) const;
  void Advance(const Setup& s, double dt);
  // Keeps unused states on their inputs, so that switching a filter or the
  // interface in starts it settled.
  void Track(const Setup& s);
  // Steady-state DDS response at the converter inputs (current, voltage).
  std::pair<std::complex<double>, std::complex<double>> DdsResponse(const Setup& s, double omega) const;
  double Truth(const std::string& key, int index) const;

  const BoardConfig config_;
  const Cell cell_;
  State x_{};
  double t_ = 0;
  TransitionCache cache_;
  std::optional<AnalogInputs> setup_inputs_;
  Setup setup_;
  double control_offset_ = 0;  // setup_'s control input without the DAC's
  std::mt19937_64 noise_;
};

}  // namespace tvx::sim::analog
