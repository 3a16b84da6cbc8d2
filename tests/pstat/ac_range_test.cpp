// The IE range for an AC measurement: the AC drop across the resistor, the
// range's top frequency and the peak current each push it up; never past
// the upper limit.
#include "tests/pstat/pstat_fixture.h"

namespace tvx::test {
namespace {

class AcRange : public PstatFixture {
 protected:
  Board Start(int model) {
    Install({IsaBoard(model)});
    driver_ = Load(sim::Bus::kIsa);
    return board_ = Ready(driver_, "P");
  }
  int Test(double iac, double eac, double idc, double f) {
    return driver_.Call<int>("PstatTestIERangeAC", board_, iac, eac, idc, 0.0, f);
  }

  Driver driver_;
  Board board_ = nullptr;
};

TEST_F(AcRange, Model16) {
  ASSERT_NE(Start(16), nullptr);  // potentiostat mode, limits 1..10, stability 1
  struct Case {
    int ctrl_mode;
    double iac, eac, idc, f;
    int range;
  } cases[] = {
      // 1 nA over 10 mV: 3 x 10 mV first holds across R(5) = 10 Mohm.
      {1, 1e-9, 0.01, 0, 1, 5},
      // Range 5 serves up to 15 Hz, range 6 up to 150 Hz.
      {1, 1e-9, 0.01, 0, 15, 5},
      {1, 1e-9, 0.01, 0, 100, 6},
      // No range serves 1 MHz: the upper limit.
      {1, 1e-9, 0.01, 0, 1e6, 10},
      // The peak current 1.414 Iac + Idc must fit 81.25 % of full scale.
      {1, 1e-9, 0.01, 1e-3, 1, 9},
      {1, 1e-3, 10, 0, 1, 9},
      // A current no range holds: the upper limit, not a failure.
      {1, 1e-9, 0.01, 1.0, 1, 10},
      // Galvanostat mode (limits 2..10): ranges 2 and 3 serve no AC work.
      {0, 1e-12, 1, 0, 1, 4},
      {0, 1e-12, 1, 0, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.ctrl_mode) + ": " + std::to_string(c.iac) + " A, " +
                 std::to_string(c.eac) + " V, " + std::to_string(c.idc) + " A dc, " + std::to_string(c.f) + " Hz");
    ASSERT_EQ(driver_.Call<int>("PstatSetCtrlMode", board_, c.ctrl_mode), c.ctrl_mode);
    EXPECT_EQ(Test(c.iac, c.eac, c.idc, c.f), c.range);
  }
  EXPECT_EQ(driver_.Call<double>("PstatFreqLimitUpper", board_), 1e5);
  EXPECT_EQ(driver_.Call<double>("PstatFreqLimitLower", board_), 1e-5);
}

// Other models allow ten times the AC potential across the resistor.
TEST_F(AcRange, Model32AllowsALargerDrop) {
  ASSERT_NE(Start(32), nullptr);  // limits 3..11, stability 1
  // 0.1 V across R(4) = 100 Mohm: within 10 x 20 mV (model 16 would need 5).
  EXPECT_EQ(Test(1e-9, 0.02, 0, 1), 4);
  EXPECT_EQ(Test(1e-9, 0.02, 0, 10), 5);
  EXPECT_EQ(Test(1e-9, 0.02, 0, 1e6), 11);
}

// The section's factor scales every range's top frequency.
TEST_F(AcRange, FrequencyFactorFromTheSection) {
  Ini("P", "IERANGEFREQFACTOR", "2.0");
  ASSERT_NE(Start(16), nullptr);
  EXPECT_EQ(Test(1e-9, 0.01, 0, 25), 5);  // 2 x 15 Hz
  EXPECT_EQ(Test(1e-9, 0.01, 0, 35), 6);
}

}  // namespace
}  // namespace tvx::test
