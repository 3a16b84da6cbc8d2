/*
 * Simulates the board's analog chain as a ten-state affine system whose last state stays at 1 to
 * carry the constant inputs. Sample gets a cached Setup for the inputs, then Advance carries the
 * state to time t. Advance steps with the matrix exponential and splits a step wherever DriveAt's
 * current regime changes. Sample then reads the channels and adds the DDS sine from DdsResponse.
 * CurrentRow, MeasuredRow and ChannelRow give quantities as dot products with the state, and
 * SystemMatrix builds the derivative from those same rows. Track keeps unused states on their
 * inputs after each advance.
 */
#include "sim/analog/front_end.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tvx::sim::analog {

namespace {

// Each filter has two states. The first is the filter output, and the second is its derivative
// divided by the corner frequency w.
enum Index : size_t { kY, kEif, kXie, kSlowIe, kSlowV, kFi1, kFi2, kFv1, kFv2, kOne };
// Keeps the enum and kStates in step, so that kOne is the last element of every State.
static_assert(kOne + 1 == kStates);

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kOffsetDacVolts = 1.5e-3;
constexpr double kIeSaturation = 12.0;
constexpr double kIeOverload = 3.3;
constexpr double kElectrometerOverload = 12.0;
constexpr double kRail = 12.0;
constexpr double kDamping = 1.414;  // the filters' 2 zeta
constexpr double kSlowCorner = 1e3;
constexpr double kGalvanostatFeedback = 108e-12;
constexpr double kFeedback[] = {10.8e-12, 1.1e-9, 32.4e-9};  // by stability
constexpr double kAmplifierCorner[] = {1e6, 100e3, 10e3, 1e3};  // by speed
// A crossing between regimes is located to this fraction of the step.
constexpr int kBisections = 48;
// Caps regime splits in one Advance. At the cap the end state is taken whole, even if the regime
// differs there.
constexpr int kMaxCrossings = 64;

State Unit(size_t i) {
  State r{};
  r[i] = 1;
  return r;
}

double Dot(const State& a, const State& b) {
  double s = 0;
  for (size_t i = 0; i < kStates; ++i) s += a[i] * b[i];
  return s;
}

void AddScaled(State* to, const State& from, double f) {
  for (size_t i = 0; i < kStates; ++i) (*to)[i] += f * from[i];
}

}  // namespace

FrontEnd::FrontEnd(const BoardConfig& config)
    : config_(config), cell_(CellFromConfig(config.cell)), noise_(config.noise_seed) {
  // Without kOne at 1, every offset term in the matrices would multiply zero. The interface starts
  // at open circuit.
  x_[kEif] = cell_.e_oc;
  x_[kOne] = 1;
}

double FrontEnd::Truth(const std::string& key, int index) const {
  // Looks up the indexed key first, for example "SCANOFST[2]", then the bare key, and returns 0 if
  // neither exists.
  auto it = config_.truths.find(key + "[" + std::to_string(index) + "]");
  if (it == config_.truths.end()) it = config_.truths.find(key);
  return it == config_.truths.end() ? 0.0 : it->second;
}

FrontEnd::Setup FrontEnd::MakeSetup(const AnalogInputs& in) const {
  Setup s;
  s.mode = in.ctrl_mode;
  s.interrupted = in.interrupted;
  s.driven = in.cell_on && !in.interrupted && !cell_.open && (s.mode == 0 || s.mode == 1 || s.mode == 2);
  s.slow = in.slow;
  s.r_ie = IeResistor(config_.model, in.ie_range);
  s.s_hw = (config_.model == 16 || config_.model == 18) ? 1.0 : -1.0;
  s.e_ctrl = in.e_ctrl + Truth(s.mode == 2 ? "ZRASCANOFST" : "SCANOFST", in.scan_range);
  if (in.dds_peak != 0) s.e_ctrl += Truth("DDSOFST", 0);
  if (in.pf_on) {
    s.e_ctrl += Truth("POSFEEDOFST", 0);
    s.k_pf = in.pf_fraction;
    s.r_pf = s.k_pf * s.r_ie;
  }
  // The loop runs away when the current's denominator is zero or negative. In mode 0 that is 1 -
  // k_pf <= 0. In other modes it is Ru - r_pf <= 0. For example, r_ie 1e6 with k_pf 0.5 gives r_pf
  // 5e5, which exceeds an Ru of 1e3.
  s.runaway = s.driven && (s.mode == 0 ? s.k_pf >= 1 : s.r_pf >= cell_.ru);
  // Slow mode forces speed 3. That gives a 1 kHz corner, so tau_ca = 1/(2 pi 1e3), about 159
  // microseconds.
  int speed = in.slow ? 3 : std::clamp(in.ca_speed, 0, 3);
  s.tau_ca = 1 / (kTwoPi * kAmplifierCorner[speed]);
  double c_f = s.mode == 0 ? kGalvanostatFeedback : kFeedback[std::clamp(in.stability, 0, 2)];
  // For example, range 6 gives r_ie 1e6, and with the 10.8 pF feedback tau_ie is 10.8
  // microseconds.
  s.tau_ie = s.r_ie * c_f;
  s.tau_slow = 1 / (kTwoPi * kSlowCorner);
  s.g_i = ChannelGain(in.ich_range);
  s.g_v = ChannelGain(in.vch_range);
  double e_ie = s.mode == 0 ? (in.slow ? 0.0 : Truth("IEGOFST", in.ie_range))
                            : Truth(in.slow ? "IEPOFSTSLOW" : "IEPOFST", in.ie_range);
  s.off_i = e_ie + Truth("ICHFILTEROFST", in.ich_filter) + Truth("ICHRANGEOFST", in.ich_range) +
            in.ich_offset_dac * kOffsetDacVolts;
  s.off_v = Truth(in.slow ? "ELOFSTSLOW" : "ELOFST", in.ie_range) + Truth("VCHFILTEROFST", in.vch_filter) +
            Truth("VCHRANGEOFST", in.vch_range) + in.vch_offset_dac * kOffsetDacVolts;
  s.post_i = Truth("ICHPOSTOFST", 0);
  s.post_v = Truth("VCHPOSTOFST", 0);
  s.ach = Truth("ACHOFST", 0);
  s.w_i = kTwoPi * FilterCorner(in.ich_filter);
  s.w_v = kTwoPi * FilterCorner(in.vch_filter);
  s.v_compliance = (config_.model == 33 || config_.model == 35) ? 9.0 : 12.0;
  s.v_sense = (config_.model == 17 || config_.model == 19) ? -1.0 : 1.0;
  return s;
}

// The current the loop asks for, held inside what the IE converter and the
// amplifier's compliance allow. With feedback beyond the cell (runaway) the
// demand is unbounded and a limit always holds.
FrontEnd::Drive FrontEnd::DriveAt(const Setup& s, const State& x) const {
  if (!s.driven) return Drive::kNone;
  double e_if = x[kEif];
  double demand;
  if (s.runaway) {
    // In runaway the demand is plus or minus infinity, signed by the loop's drive. In mode 0 that
    // is the hardware-signed amplifier output, and otherwise the amplifier output minus the
    // interface potential.
    double sign = s.mode == 0 ? s.s_hw * x[kY] : x[kY] - e_if;
    demand = sign < 0 ? -HUGE_VAL : HUGE_VAL;
  } else {
    demand = Dot(CurrentRow(s, Drive::kFree), x);
  }
  double path = cell_.ru + cell_.r_ce;
  // The IE converter allows plus or minus 12 V / r_ie, for example 12 microamperes at 1e6 ohms.
  // Compliance allows (plus or minus Vc - Eif)/(Ru + Rce). The tighter bound decides the regime.
  double hi_ie = kIeSaturation / s.r_ie, hi_c = (s.v_compliance - e_if) / path;
  double lo_ie = -kIeSaturation / s.r_ie, lo_c = (-s.v_compliance - e_if) / path;
  if (demand > std::min(hi_ie, hi_c)) return hi_ie <= hi_c ? Drive::kHighIe : Drive::kHighCompliance;
  if (demand < std::max(lo_ie, lo_c)) return lo_ie >= lo_c ? Drive::kLowIe : Drive::kLowCompliance;
  return Drive::kFree;
}

// The cell current (leaving the working electrode) as an affine function
// of the state.
FrontEnd::Row FrontEnd::CurrentRow(const Setup& s, Drive d) const {
  Row r{};
  double path = cell_.ru + cell_.r_ce;
  switch (d) {
    case Drive::kNone: break;
    case Drive::kFree:
      if (s.runaway) break;
      if (s.mode == 0) {
        // Positive feedback offsets the set-point by k times the IE output.
        r[kY] = s.s_hw / (s.r_ie * (1 - s.k_pf));
      } else {
        // In potentiostat modes i = (Y - Eif)/(Ru - r_pf), where positive feedback cancels part of
        // Ru.
        double r_eff = cell_.ru - s.r_pf;
        r[kY] = 1 / r_eff;
        r[kEif] = -1 / r_eff;
      }
      break;
    case Drive::kHighIe: r[kOne] = kIeSaturation / s.r_ie; break;
    case Drive::kLowIe: r[kOne] = -kIeSaturation / s.r_ie; break;
    case Drive::kHighCompliance:
      // With the amplifier at its compliance rail, the current is (Vc - Eif)/(Ru + Rce).
      r[kOne] = s.v_compliance / path;
      r[kEif] = -1 / path;
      break;
    case Drive::kLowCompliance:
      r[kOne] = -s.v_compliance / path;
      r[kEif] = -1 / path;
      break;
  }
  return r;
}

FrontEnd::Row FrontEnd::MeasuredRow(const Setup& s, Drive d) const {
  // The electrometer sees Eif plus the iR drop across Ru.
  Row m = Unit(kEif);
  AddScaled(&m, CurrentRow(s, d), cell_.ru);
  return m;
}

FrontEnd::Row FrontEnd::ChannelRow(const Setup& s, Drive d, bool current) const {
  Row u{};
  if (current) {
    u = s.slow ? Unit(kSlowIe) : Unit(kXie);
    u[kOne] += s.off_i;
    // The offset is added before the range gain is divided out, and the post offset after it. With
    // g_i 0.01, an offset counts 100 times.
    for (double& v : u) v /= s.g_i;
    u[kOne] += s.post_i;
  } else {
    u = s.slow ? Unit(kSlowV) : MeasuredRow(s, d);
    // The sense sign is applied before the offsets, so the offsets keep their sign on the boards
    // with inverted sense.
    for (double& v : u) v *= s.v_sense;
    u[kOne] += s.off_v;
    for (double& v : u) v /= s.g_v;
    u[kOne] += s.post_v;
  }
  return u;
}

Matrix FrontEnd::SystemMatrix(const Setup& s, Drive d) const {
  Matrix a{};
  Row current = CurrentRow(s, d);
  if (!s.interrupted) {  // an open interrupt switch holds the amplifier output
    a[kY][kY] = -1 / s.tau_ca;
    a[kY][kOne] = s.e_ctrl / s.tau_ca;
  }
  if (cell_.interface) {
    // The cell current charges Cdl. A finite Rp also leaks the interface potential toward e_oc
    // with time constant Rp Cdl.
    AddScaled(&a[kEif], current, 1 / cell_.cdl);
    if (std::isfinite(cell_.rp)) {
      a[kEif][kEif] -= 1 / (cell_.rp * cell_.cdl);
      a[kEif][kOne] += cell_.e_oc / (cell_.rp * cell_.cdl);
    }
  }
  // The IE output relaxes toward s_hw r_ie i with time constant tau_ie.
  AddScaled(&a[kXie], current, s.s_hw * s.r_ie / s.tau_ie);
  a[kXie][kXie] -= 1 / s.tau_ie;
  a[kSlowIe][kXie] = 1 / s.tau_slow;
  a[kSlowIe][kSlowIe] = -1 / s.tau_slow;
  AddScaled(&a[kSlowV], MeasuredRow(s, d), 1 / s.tau_slow);
  a[kSlowV][kSlowV] -= 1 / s.tau_slow;
  // Builds a second-order low pass, f1'' = w^2 (u - f1) - 2 zeta w f1'. When w <= 0 the rows stay
  // zero and Track holds the states on their inputs instead.
  auto filter = [&](size_t f1, size_t f2, double w, const Row& u) {
    if (w <= 0) return;
    a[f1][f2] = w;
    AddScaled(&a[f2], u, w);
    a[f2][f1] -= w;
    a[f2][f2] -= kDamping * w;
  };
  filter(kFi1, kFi2, s.w_i, ChannelRow(s, d, true));
  filter(kFv1, kFv2, s.w_v, ChannelRow(s, d, false));
  return a;
}

void FrontEnd::Advance(const Setup& s, double dt) {
  for (int crossing = 0; dt > 0; ++crossing) {
    Drive d = DriveAt(s, x_);
    Matrix a = SystemMatrix(s, d);
    State end = Apply(cache_.Get(a, dt), x_);
    // The step is accepted when the regime at its end matches the regime at its start.
    if (DriveAt(s, end) == d || crossing == kMaxCrossings) {
      x_ = end;
      break;
    }
    // Find where the regime changes and go on from just past it.
    double lo = 0, hi = dt;
    // After 48 halvings the crossing is known to dt/2^48. Taking hi lands just past it, so the
    // next pass evaluates the new regime.
    for (int i = 0; i < kBisections; ++i) {
      double mid = 0.5 * (lo + hi);
      if (DriveAt(s, Apply(Exponential(a, mid), x_)) == d) lo = mid;
      else hi = mid;
    }
    // Calls Exponential directly, because bisected intervals seldom repeat and would only push
    // useful entries out of the cache.
    x_ = Apply(Exponential(a, hi), x_);
    dt -= hi;
  }
  Track(s);
}

void FrontEnd::Track(const Setup& s) {
  // Without an interface there is no capacitor, so Eif is pinned at the open-circuit potential.
  if (!cell_.interface) x_[kEif] = cell_.e_oc;
  Drive d = DriveAt(s, x_);
  if (s.w_i <= 0) {
    x_[kFi1] = Dot(ChannelRow(s, d, true), x_);
    x_[kFi2] = 0;
  }
  if (s.w_v <= 0) {
    x_[kFv1] = Dot(ChannelRow(s, d, false), x_);
    x_[kFv2] = 0;
  }
  // Restores the constant state to exactly 1 against rounding in the exponential.
  x_[kOne] = 1;
}

std::pair<std::complex<double>, std::complex<double>> FrontEnd::DdsResponse(const Setup& s, double omega) const {
  using namespace std::complex_literals;
  std::complex<double> amplifier = 1.0 / (1.0 + 1i * omega * s.tau_ca);
  std::complex<double> z_if = InterfaceImpedance(cell_, omega);
  std::complex<double> current = s.mode == 0 ? amplifier * s.s_hw / (s.r_ie * (1 - s.k_pf))
                                             : amplifier / (cell_.ru - s.r_pf + z_if);
  std::complex<double> ie = s.s_hw * s.r_ie * current / (1.0 + 1i * omega * s.tau_ie);
  std::complex<double> e = current * (cell_.ru + z_if);
  if (s.slow) {
    std::complex<double> pole = 1.0 / (1.0 + 1i * omega * s.tau_slow);
    ie *= pole;
    e *= pole;
  }
  auto filter = [&](double w) -> std::complex<double> {
    if (w <= 0) return 1.0;
    double r = omega / w;
    // This is the normalised second-order low pass. At r = 1 its magnitude is 1/1.414.
    return 1.0 / ((1 - r * r) + 1i * kDamping * r);
  };
  return {ie / s.g_i * filter(s.w_i), s.v_sense * e / s.g_v * filter(s.w_v)};
}

const FrontEnd::Setup& FrontEnd::SetupFor(const AnalogInputs& in) {
  AnalogInputs key = in;
  key.e_ctrl = 0;  // a sweep changes it every tick, and it only adds
  if (setup_inputs_ != key) {
    setup_ = MakeSetup(key);
    setup_inputs_ = key;
    // Because key.e_ctrl is 0, setup_.e_ctrl holds only the offset terms here, and they are kept
    // for later ticks.
    control_offset_ = setup_.e_ctrl;
  }
  setup_.e_ctrl = control_offset_ + in.e_ctrl;
  return setup_;
}

ChannelVolts FrontEnd::Sample(const AnalogInputs& in, double t) {
  const Setup& s = SetupFor(in);
  // Time only moves forward. A sample at or before t_ reads the current state without advancing.
  if (t > t_) {
    Advance(s, t - t_);
    t_ = t;
  }
  Drive d = DriveAt(s, x_);
  ChannelVolts out;
  out.ich = s.w_i > 0 ? x_[kFi1] : Dot(ChannelRow(s, d, true), x_);
  out.vch = s.w_v > 0 ? x_[kFv1] : Dot(ChannelRow(s, d, false), x_);
  out.ach = s.ach;
  // The DDS response is a small-signal result, so it is added only while the current is in the
  // free regime.
  if (d == Drive::kFree && in.dds_peak != 0 && in.dds_hz > 0) {
    double omega = kTwoPi * in.dds_hz;
    auto [hi, hv] = DdsResponse(s, omega);
    // peak sin(w (t - t0)) is the real part of -j peak e^(j w (t - t0))
    std::complex<double> drive = std::complex<double>(0, -in.dds_peak) * std::polar(1.0, omega * (t - in.dds_start));
    out.ich += (hi * drive).real();
    out.vch += (hv * drive).real();
  }
  // The outputs are clamped to the rails before the noise is added, so noisy outputs can pass the
  // rails slightly.
  out.ich = std::clamp(out.ich, -kRail, kRail);
  out.vch = std::clamp(out.vch, -kRail, kRail);
  if (config_.adc_noise > 0) {
    std::normal_distribution<double> gauss(0.0, config_.adc_noise);
    out.ich += gauss(noise_);
    out.vch += gauss(noise_);
    out.ach += gauss(noise_);
  }
  double e_meas = Dot(MeasuredRow(s, d), x_);
  out.ie_overload = std::fabs(x_[kXie]) > kIeOverload;
  out.electrometer_overload = std::fabs(e_meas) > kElectrometerOverload;
  // With the switches closed an open cell leaves the loop without feedback.
  bool open_loop = in.cell_on && cell_.open && (s.mode == 0 || s.mode == 1 || s.mode == 2);
  // Control overload means an open loop, a runaway, or any current limit in force.
  out.control_overload = open_loop || (s.driven && (s.runaway || d != Drive::kFree));
  return out;
}

}  // namespace tvx::sim::analog

namespace tvx::sim {

// The factory that gives the board an AnalogModel backed by this front end.
std::unique_ptr<AnalogModel> MakeAnalogModel(const BoardConfig& config) {
  return std::make_unique<analog::FrontEnd>(config);
}

}  // namespace tvx::sim
