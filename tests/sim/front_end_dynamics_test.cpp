// The front end in time: a series RC charging after a potential step, read
// at two very different tick periods; the Randles impedance seen through
// the DDS sine; the current interrupt's voltages.
#include <gtest/gtest.h>

#include <complex>
#include <numbers>
#include <vector>

#include "tests/sim/board_rig.h"

namespace tvx::sim {
namespace {

using Complex = std::complex<double>;

CellConfig Cell(const char* kind, double resistance, double capacitance, double ru = 0) {
  CellConfig c;
  c.kind = kind;
  c.resistance = resistance;
  c.capacitance = capacitance;
  c.ru = ru;
  return c;
}

// I = dE/R exp(-t/RC) after a 1 V step, sampled every 5 s by ticks of 1 ms
// and by ticks of 5 s: the same physics gives the same words.
TEST(FrontEndDynamics, SeriesRcChargingIsTheSameAtAnyTickPeriod) {
  const double r = 1e4, cap = 2e-3, step = 1.0;
  struct Run {
    uint16_t n, m;
    int ticks_per_sample;
  } runs[] = {{2, 1000, 5000}, {250, 40000, 1}};
  std::vector<std::vector<int16_t>> words;
  for (const auto& run : runs) {
    SCOPED_TRACE(testing::Message() << "N=" << run.n << " M=" << run.m);
    BoardRig rig(CellBoard(32, Cell("series_rc", r, cap)));
    rig.Sequence(18, 19, 19, 19);
    rig.Cell(Control::kPotentiostat, 8);
    rig.Period(run.n, run.m);
    rig.Bias(step);  // latched at board time 0
    std::vector<int16_t> got;
    for (int k = 1; k <= 4; ++k) {
      rig.Ticks(run.ticks_per_sample);
      double t = rig.board().Time();
      ASSERT_NEAR(t, 5.0 * k, 1e-9);
      EXPECT_NEAR(rig.Amperes(0), step / r * std::exp(-t / (r * cap)), rig.AmpereStep()) << "t=" << t;
      got.push_back(rig.Word(0));
    }
    words.push_back(got);
  }
  for (size_t i = 0; i < words[0].size(); ++i) EXPECT_NEAR(words[0][i], words[1][i], 1) << "sample " << i;
}

// The 5 Hz channel filter is a 2nd-order low-pass with damping 0.707: its
// step response, sampled at instants across the rise and the overshoot.
TEST(FrontEndDynamics, VoltageFilterStepResponse) {
  BoardRig rig(CellBoard(32, Cell("resistor", 1e3, 0)));
  rig.Sequence(2, 19, 19, 19);
  rig.Cell(Control::kPotentiostat, 9);
  rig.Channels(2, 2, 3, 0);
  rig.Period(2, 10000);  // 10 ms
  rig.Bias(0);
  rig.Ticks(100);
  rig.Bias(1.0);
  double t0 = rig.board().Time();
  const double w0 = 2 * std::numbers::pi * 5, zeta = 1.414 / 2, wd = w0 * std::sqrt(1 - zeta * zeta);
  for (int ticks : {1, 2, 5, 10, 20, 40}) {
    while (rig.board().Time() - t0 < ticks * 0.01 - 1e-9) rig.Ticks(1);
    double t = rig.board().Time() - t0;
    double expected = 1 - std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta / std::sqrt(1 - zeta * zeta) * std::sin(wd * t));
    EXPECT_NEAR(rig.Volts(0), expected, rig.VoltStep()) << "t=" << t;
  }
}

// Amplitude and phase of a sine at a known frequency, least squares on
// samples at their own instants.
Complex Phasor(const std::vector<double>& t, const std::vector<double>& y, double omega) {
  // Normal equations of y = a cos + b sin + c.
  double m[3][4] = {};
  for (size_t i = 0; i < t.size(); ++i) {
    double f[3] = {std::cos(omega * t[i]), std::sin(omega * t[i]), 1.0};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) m[r][c] += f[r] * f[c];
      m[r][3] += f[r] * y[i];
    }
  }
  for (int p = 0; p < 3; ++p)
    for (int r = 0; r < 3; ++r) {
      if (r == p) continue;
      double k = m[r][p] / m[p][p];
      for (int c = 0; c < 4; ++c) m[r][c] -= k * m[p][c];
    }
  double a = m[0][3] / m[0][0], b = m[1][3] / m[1][1];
  return {a, -b};  // a cos + b sin = Re{(a - j b) e^(j w t)}
}

TEST(FrontEndDynamics, DdsSineSeesTheRandlesImpedance) {
  const double ru = 100, rct = 1000, cdl = 1e-6;
  struct Case {
    double hz;
    int ich_range;
  } cases[] = {{10, 1}, {159, 2}, {1000, 2}, {5000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hz << " Hz");
    BoardRig rig(CellBoard(32, Cell("randles", rct, cdl, ru)));
    rig.Sequence(18, 2, 19, 19);
    rig.Cell(Control::kPotentiostat, 9);
    rig.Channels(1, c.ich_range);
    rig.Bias(0);
    // DDS: frequency word, high half first, then the amplitude code
    // (160 of 4096: 0.2 V peak), each loaded on a rising strobe.
    auto word = static_cast<uint32_t>(std::nearbyint(c.hz * 4294967296.0 / 8e6));
    rig.board().WriteWord(26, static_cast<uint16_t>(word >> 16));
    rig.board().WriteWord(26, static_cast<uint16_t>(word));
    rig.board().WriteWord(12, 0x085B | 0x0400);
    rig.board().WriteWord(26, 160);
    rig.board().WriteWord(12, 0x085B | 0x0200);
    rig.board().WriteWord(12, 0x005B);  // on, out of hold
    double hz = word * 8e6 / 4294967296.0, omega = 2 * std::numbers::pi * hz;
    // About 12.3 samples a period, so the instants cover the phase evenly.
    rig.Period(2, static_cast<uint16_t>(std::nearbyint(1e6 / (hz * 12.3))));
    rig.Ticks(5);
    std::vector<double> t, i_samples, v_samples;
    for (int k = 0; k < 400; ++k) {
      rig.Ticks(1);
      t.push_back(rig.board().Time());
      i_samples.push_back(rig.Amperes(2));
      v_samples.push_back(rig.Volts(0));
    }
    std::vector<double> t_v = t;
    for (double& x : t_v) x += 13.25e-6;  // the second conversion
    Complex i = Phasor(t, i_samples, omega), v = Phasor(t_v, v_samples, omega);
    Complex expected = ru + rct / Complex(1.0, omega * rct * cdl);
    Complex z = v / i;
    EXPECT_NEAR(std::abs(z) / std::abs(expected), 1.0, 1e-3);
    EXPECT_NEAR(std::arg(z), std::arg(expected), 1e-3);
    EXPECT_NEAR(std::abs(v), 0.2, 1e-3) << "amplitude code scaled by 5.12 V / 2^12";
    EXPECT_EQ(rig.Overload(), 0x1F);
  }
}

// Sequencer code 0: the switch opens after the voltage conversion, the Ru
// drop vanishes at once and the interface relaxes through Rct alone.
TEST(FrontEndDynamics, CurrentInterruptRemovesTheRuDrop) {
  struct Case {
    const char* name;
    CellConfig cell;
    double volts;
    double e_if, tau;  // interface potential before the opening, its decay
  } cases[] = {
      {"Randles", Cell("randles", 1000, 1e-5, 100), 1.1, 1.0, 1000 * 1e-5},
      {"resistor: all of it is Ru", Cell("resistor", 500, 0), 1.0, 0.0, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoardRig rig(CellBoard(32, c.cell));
    rig.Sequence(18, 30, 2, 0);
    rig.LoadCounter(2, 200);  // 100 us
    rig.Cell(Control::kPotentiostat, 9);
    rig.Period(21, 9524);
    rig.Bias(c.volts);
    rig.Ticks(20);
    double before = rig.Volts(4), half = rig.Volts(2), whole = rig.Volts(0);
    EXPECT_NEAR(before, c.volts, rig.VoltStep());
    EXPECT_NEAR(half, c.e_if * std::exp(-50e-6 / c.tau), rig.VoltStep());
    EXPECT_NEAR(whole, c.e_if * std::exp(-100e-6 / c.tau), rig.VoltStep());
    // Extrapolated back to the opening: the Ru drop is what is left.
    double amperes = rig.Amperes(8);
    double ru = c.cell.kind == std::string("randles") ? c.cell.ru : c.cell.resistance;
    EXPECT_NEAR(before - (2 * half - whole), amperes * ru, 3 * rig.VoltStep());
    // The switch closes again: the next tick reads the cell as before.
    rig.Ticks(1);
    EXPECT_NEAR(rig.Volts(4), c.volts, rig.VoltStep());
    EXPECT_NEAR(rig.Amperes(8), amperes, rig.AmpereStep());
  }
}

}  // namespace
}  // namespace tvx::sim
