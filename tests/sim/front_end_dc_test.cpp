// The front end at steady state, read through the converter words as the
// library reads them: Ohm's law over the IE ranges, the galvanostat's
// applied current, overload flags at the limits, positive feedback.
#include <gtest/gtest.h>

#include <vector>

#include "tests/sim/board_rig.h"

namespace tvx::sim {
namespace {

CellConfig Resistor(double ohms, double r_ce = 0) {
  CellConfig c;
  c.kind = "resistor";
  c.resistance = ohms;
  c.r_ce = r_ce;
  return c;
}

CellConfig Open() {
  CellConfig c;
  c.kind = "open";
  return c;
}

CellConfig Randles(double ru, double rct, double cdl) {
  CellConfig c;
  c.kind = "randles";
  c.ru = ru;
  c.resistance = rct;
  c.capacitance = cdl;
  return c;
}

CellConfig Charged(CellConfig c, double e_oc) {
  c.e_oc = e_oc;
  return c;
}

TEST(FrontEndDc, PotentiostatOnAResistorFollowsOhmsLaw) {
  struct Case {
    int model;
    double ohms, volts;
    int ie_range, ich_range;
    bool slow = false;  // models 16/18: speed bits 00
  } cases[] = {
      {32, 1e3, 0.5, 9, 2},    // 5000 counts
      {32, 1e6, 1.0, 6, 2},
      {32, 100, -0.2, 10, 1},  // x10 channel gain
      {34, 1e3, 2.5, 11, 1},
      {16, 1e7, 0.3, 5, 1},    // the other board family's IE polarity
      {18, 1e3, -0.7, 9, 2, true},
      {33, 1e3, 1.0, 9, 2},    // 400 ohm converter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << ", " << c.ohms << " ohm, IE range " << c.ie_range);
    BoardRig rig(CellBoard(c.model, Resistor(c.ohms)));
    rig.Cell(Control::kPotentiostat, c.ie_range);
    if (c.slow) rig.board().WriteWord(20, rig.board().LastWritten(20) & ~0x0C00);
    rig.Channels(2, c.ich_range);
    rig.Bias(c.volts);
    rig.Period(21, 9524);  // 0.1 s
    rig.Ticks(3);
    EXPECT_NEAR(rig.Amperes(4), c.volts / c.ohms, rig.AmpereStep());
    EXPECT_NEAR(rig.Volts(0), c.volts, rig.VoltStep());
    EXPECT_EQ(rig.Overload(), 0x1F);
  }
}

TEST(FrontEndDc, GalvanostatAppliesTheControlVoltageOverTheRangeResistor) {
  struct Case {
    int model;
    double ohms, volts;
    int ie_range;
    double amperes;  // current leaving the working electrode
  } cases[] = {
      {32, 1e3, 1.0, 9, -1e-3},   // the converter's inverting sign: cathodic
      {16, 1e3, 1.0, 9, 1e-3},
      {33, 1e3, 1.0, 9, -2.5e-3},
      {32, 2e3, -0.5, 10, 5e-3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << ", " << c.volts << " V, IE range " << c.ie_range);
    BoardRig rig(CellBoard(c.model, Resistor(c.ohms)));
    rig.Cell(Control::kGalvanostat, c.ie_range);
    rig.Channels(3, 2);
    rig.Bias(c.volts);
    rig.Ticks(1);
    EXPECT_NEAR(rig.Amperes(4), c.amperes, rig.AmpereStep());
    EXPECT_NEAR(rig.Volts(0), c.amperes * c.ohms, rig.VoltStep());
    EXPECT_EQ(rig.Overload(), 0x1F);
  }
}

// Converter noise: off by default, Gaussian of the set level when on, and
// the same seed gives the same words.
TEST(FrontEndDc, ConverterNoiseIsSeededAndOfTheSetLevel) {
  auto words = [](double noise, uint64_t seed) {
    BoardConfig config = CellBoard(32, Resistor(1e3));
    config.adc_noise = noise;
    config.noise_seed = seed;
    BoardRig rig(config);
    rig.Cell(Control::kPotentiostat, 9);
    rig.Bias(0.5);
    rig.Period(21, 9524);
    std::vector<int16_t> out;
    for (int i = 0; i < 2000; ++i) {
      rig.Ticks(1);
      out.push_back(rig.Word(0));
    }
    return out;
  };
  auto spread = [](const std::vector<int16_t>& w) {
    double mean = 0, sq = 0;
    for (int16_t v : w) mean += v;
    mean /= w.size();
    for (int16_t v : w) sq += (v - mean) * (v - mean);
    return std::sqrt(sq / w.size());
  };
  EXPECT_EQ(spread(words(0, 1)), 0.0) << "off by default";
  std::vector<int16_t> a = words(1e-3, 7), b = words(1e-3, 7), c = words(1e-3, 8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NEAR(spread(a), 10.0, 1.0) << "1 mV rms is 10 counts";
}

// Bits 0-4 read 1 when all is well; the table gives the register as read.
TEST(FrontEndDc, OverloadFlagsAtTheLimits) {
  struct Case {
    const char* name;
    int model;
    CellConfig cell;
    Control mode;
    double volts;
    int ie_range, vch_range, ich_range;
    bool cell_on;
    uint16_t overload;
  } cases[] = {
      {"within every limit", 32, Resistor(1e3), Control::kPotentiostat, 0.5, 9, 2, 2, true, 0x1F},
      {"compliance through Rce", 32, Resistor(1e3, 1e4), Control::kPotentiostat, 2.0, 9, 2, 2, true, 0x17},
      {"9 V compliance of model 33", 33, Resistor(1e3, 1e3), Control::kPotentiostat, 5.0, 11, 3, 2, true, 0x17},
      {"same on model 32", 32, Resistor(1e3, 1e3), Control::kPotentiostat, 5.0, 11, 3, 2, true, 0x1F},
      {"IE converter saturated", 32, Resistor(1e3), Control::kPotentiostat, 1.0, 3, 2, 2, true, 0x14},
      {"IE over 3.3 V, below saturation", 32, Resistor(1e3), Control::kPotentiostat, 0.5, 8, 2, 2, true, 0x1C},
      {"Ich channel beyond full scale", 32, Resistor(1e3), Control::kPotentiostat, 3.0, 9, 3, 1, true, 0x1E},
      {"Vch channel beyond full scale", 32, Resistor(1e3), Control::kPotentiostat, 5.0, 11, 2, 2, true, 0x1B},
      {"galvanostat at compliance", 32, Resistor(1e5, 1e3), Control::kGalvanostat, 1.0, 9, 3, 2, true, 0x17},
      {"open cell, switches closed", 32, Open(), Control::kPotentiostat, 1.0, 9, 2, 2, true, 0x17},
      {"open cell, switches open", 32, Open(), Control::kPotentiostat, 1.0, 9, 2, 2, false, 0x1F},
      {"open loop", 32, Resistor(10), Control::kOpen, 5.0, 11, 2, 2, true, 0x1F},
      // An interface resting at 15 V, no current anywhere: beyond what the
      // electrometer reads, though the voltage channel's range 3 takes it.
      {"electrometer beyond 12 V", 32, Charged(Randles(10, 1e3, 1e-6), 15.0), Control::kPotentiostat, 0.0, 9, 3, 2,
       false, 0x0F},
      {"electrometer just within", 32, Charged(Randles(10, 1e3, 1e-6), 11.5), Control::kPotentiostat, 0.0, 9, 3, 2,
       false, 0x1F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoardRig rig(CellBoard(c.model, c.cell));
    rig.Cell(c.mode, c.ie_range, c.cell_on);
    rig.Channels(c.vch_range, c.ich_range);
    rig.Bias(c.volts);
    rig.Ticks(2);
    EXPECT_EQ(rig.Overload(), c.overload);
  }
}

TEST(FrontEndDc, ComplianceLimitsTheCurrentToWhatTheRailDrives) {
  // 2 V asks 2 mA of 1 k + 10 k; 12 V over 11 k is all the amplifier gives.
  BoardRig rig(CellBoard(32, Resistor(1e3, 1e4)));
  rig.Cell(Control::kPotentiostat, 9);
  rig.Bias(2.0);
  rig.Ticks(1);
  double amperes = 12.0 / 11e3;
  EXPECT_NEAR(rig.Amperes(4), amperes, rig.AmpereStep());
  EXPECT_NEAR(rig.Volts(0), amperes * 1e3, rig.VoltStep());
}

// The compensation is k R(i) for the range in force: the library sets k for
// one range, and a later range change scales it by ten per range.
TEST(FrontEndDc, PositiveFeedbackCompensatesPartOfRu) {
  struct Case {
    const char* name;
    double r_pf;     // set for IE range 9
    int ie_range;    // range in force when measured
    bool runaway;
  } cases[] = {
      {"off", 0, 9, false},
      {"half of Ru", 50, 9, false},
      {"90 % of Ru", 90, 9, false},
      {"range up: a tenth", 90, 10, false},
      {"range down: over-compensated", 90, 8, true},
  };
  const double ru = 100, rct = 1000, volts = 1.1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoardRig rig(CellBoard(32, Randles(ru, rct, 1e-6)));
    uint16_t code = static_cast<uint16_t>(std::nearbyint(c.r_pf / IeResistor(32, 9) * 16384));
    rig.board().WriteWord(6, code);
    rig.Cell(Control::kPotentiostat, c.ie_range, true, c.r_pf > 0);
    rig.Channels(2, 2);
    rig.Bias(volts);
    rig.Ticks(2);
    if (c.runaway) {
      EXPECT_EQ(rig.Overload() & 0x08, 0) << "control amplifier flagged";
      continue;
    }
    double r_true = code / 16384.0 * IeResistor(32, c.ie_range);
    double amperes = volts / (ru + rct - r_true);
    EXPECT_NEAR(rig.Amperes(4), amperes, 1.5 * rig.AmpereStep());
    // The electrometer reads the set potential plus the compensated drop,
    // so the interface sits closer to the set potential.
    EXPECT_NEAR(rig.Volts(0), volts + amperes * r_true, 1.5 * rig.VoltStep());
    EXPECT_EQ(rig.Overload(), 0x1F);
  }
}

}  // namespace
}  // namespace tvx::sim
