// A board with error terms reads exactly once the calibration keys hold the
// same values: the board's converter counts, put through the library's
// conversion with the offset DAC split the library makes, give back the
// potential and current of the cell.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/board.h"

namespace tvx::sim {
namespace {

constexpr double kOffsetVolts = 1.5e-3;

// The library's split: the part of the total the offset DAC takes (as the
// register value it writes) and the residual it subtracts in software.
struct Split {
  uint16_t reg;
  double residual;
};
Split SplitOffset(double total) {
  double n = std::clamp(std::nearbyint(total / kOffsetVolts), -191.0, 191.0);
  return {static_cast<uint16_t>(static_cast<int16_t>(-n)), total - n * kOffsetVolts};
}

TEST(CalibrationRoundTrip, ReadingsMatchTheCellWithMatchingKeys) {
  struct Case {
    const char* name;
    double e;        // applied potential, volts
    int vch_code;    // Vch range code
    double g_v;      // its gain
  } cases[] = {
      {"range 2", 0.5, 6, 1.0},
      {"range 1", 0.25, 2, 0.1},
      {"range 0", 0.02, 4, 0.01},
      {"range 3", -1.5, 0, 10.0},
  };
  const std::map<std::string, double> truths = {
      {"ELOFST", 0.0031}, {"VCHFILTEROFST[1]", 0.0007}, {"VCHRANGEOFST", -0.0004}, {"VCHPOSTOFST", 0.0012},
      {"IEPOFST[11]", 0.0009}, {"ICHFILTEROFST", -0.0002}, {"ICHRANGEOFST[2]", 0.0005}, {"ICHPOSTOFST", -0.0011},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoardConfig config;
    config.model = 32;
    config.truths = truths;
    Board b(config);
    b.SetPacing(Pacing::kManual);
    // Potentiostat, cell on, IE range 11 (10 ohm), PF off; Vch filter 1,
    // Ich range 2 with filter 1; bias latched; the sequencer reads I A V.
    b.WriteWord(20, 0x0200 | (11 << 5) | 0x6);
    b.WriteWord(14, static_cast<uint16_t>((6 << 11) | (1 << 8) | (c.vch_code << 3) | 1));
    b.WriteWord(12, 0x085B);
    b.WriteWord(2, 0);  // scan 0
    b.WriteWord(0, static_cast<uint16_t>(static_cast<int16_t>(-std::nearbyint(c.e / 250e-6))));
    b.WriteWord(4, 0);
    Split v = SplitOffset(truths.at("ELOFST") + truths.at("VCHFILTEROFST[1]") + truths.at("VCHRANGEOFST"));
    Split i = SplitOffset(truths.at("IEPOFST[11]") + truths.at("ICHFILTEROFST") + truths.at("ICHRANGEOFST[2]"));
    b.WriteWord(18, v.reg);
    b.WriteWord(16, i.reg);
    b.WriteWord(8, 0x1E12);
    b.WriteWord(10, 0x1302);
    b.Tick();

    auto counts = [&](uint16_t offset) { return static_cast<int16_t>(b.ReadWord(offset)) * 1e-4; };
    double volts = (counts(0) - truths.at("VCHPOSTOFST")) * c.g_v - v.residual;
    EXPECT_NEAR(volts, c.e, c.g_v * 1e-4);
    // Model 32 with convention 0: sign factor -1; conductance of range 11: 0.1 S.
    double amperes = ((counts(4) - truths.at("ICHPOSTOFST")) * 1.0 - i.residual) * -1.0 * 0.1;
    EXPECT_NEAR(amperes, c.e / config.cell.resistance, 1e-5);
    EXPECT_EQ(b.ReadWord(20) & 0x1F, 0x1F) << "no overload";
  }
}

}  // namespace
}  // namespace tvx::sim
