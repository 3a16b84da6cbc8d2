// IR compensation: the current-interrupt value's adjustment, the potential
// extrapolated past the interrupt, and the positive-feedback DAC, whose
// code must follow the IE range to keep the set resistance.
#include "tests/pstat/pstat_fixture.h"

namespace tvx::test {
namespace {

class IrCompensation : public PstatFixture {
 protected:
  void SetUp() override {
    PstatFixture::SetUp();
    Install({IsaBoard(32)});
    driver_ = Load(sim::Bus::kIsa);
    board_ = Ready(driver_, "P");
    ASSERT_NE(board_, nullptr);
  }
  template <class R, class... A>
  R Call(const char* name, A... args) {
    return driver_.Call<R>(name, board_, args...);
  }

  Driver driver_;
  Board board_ = nullptr;
};

TEST_F(IrCompensation, InterruptValueAdjustment) {
  // Applied potential 0.2 V (bias) for feedback mode 2.
  Call<double>("PstatSetBias", 0.2);
  Call<void>("PstatLatchDacs");
  struct Case {
    int fb_mode;
    double gain, a, b;
    int converged;
    double value;  // the interrupt value afterwards
  } cases[] = {
      {0, 1.0, 0.0, 0.3, 1, 0.0},    // no feedback: nothing changes
      {1, 1.0, 0.0, 0.1, 0, 0.1},    // takes the drop b
      {1, 1.0, 0.0, 0.1, 1, 0.1},    // the same again: converged
      {1, 0.5, 0.0, 0.1, 0, 0.05},   // the drop scaled by the gain
      {1, 0.5, 0.0, 0.1, 1, 0.05},   // steady: converged although b differs from the value
      {2, 0.5, 0.1, 0.0, 0, 0.1},    // moves by 0.5 x (0.2 - 0.1)
      {2, 0.5, 0.2002, 0.0, 1, 0.1}, // within half a millivolt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.fb_mode) + ", gain " + std::to_string(c.gain) + ", a " +
                 std::to_string(c.a) + ", b " + std::to_string(c.b));
    ASSERT_EQ(Call<int>("PstatSetIruptFbMode", c.fb_mode), c.fb_mode);
    Call<double>("PstatSetIruptGain", c.gain);
    EXPECT_EQ(Call<int>("PstatIruptAdjust", c.a, c.b), c.converged);
    EXPECT_NEAR(Record(board_)->shared.irupt_value, c.value, 1.25e-4);  // one bias count
  }
}

TEST_F(IrCompensation, ExtrapolatedPotential) {
  struct Case {
    int calc_mode;
    double x, y, z, e;
  } cases[] = {
      {1, 1.0, 0.9, 0.8, 1.0},  // a steady decay goes on by one step
      {1, 0.7, 0.9, 0.8, 0.8},  // not monotonic: the last sample
      {1, 0.9, 0.9, 0.8, 1.0},  // a flat start counts as monotonic
      {2, 0.7, 0.9, 0.8, 0.85},
      {0, 0.7, 0.9, 0.8, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.calc_mode) + ": " + std::to_string(c.x) + ", " + std::to_string(c.y) +
                 ", " + std::to_string(c.z));
    ASSERT_EQ(Call<int>("PstatSetIruptEuMode", c.calc_mode), c.calc_mode);
    EXPECT_NEAR(Call<double>("PstatEfCalc", c.x, c.y, c.z), c.e, 1e-12);
  }
}

// The code is resistance x conductance x 16384: a range change would scale
// the compensation tenfold if the code stayed.
TEST_F(IrCompensation, PositiveFeedbackFollowsTheRange) {
  auto hw = drv::InstalledBoard(sim::Bus::kIsa, 0);
  ASSERT_EQ(Call<int>("PstatSetIERange", 7), 7);  // G = 1e-5 S
  EXPECT_NEAR(Call<double>("PstatSetPosFeedResistance", 1e4), 1e4, 5);
  EXPECT_EQ(hw->LastWritten(6), 1638);
  struct Case {
    int range;
    uint16_t code;
    double ohms;
  } cases[] = {
      {6, 164, 1e4},
      {8, 16383, 1e4},
      {9, 16383, 1000},  // beyond the DAC: less compensation, never more
      {7, 1638, 1e4},    // the resistance asked for is kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("range " + std::to_string(c.range));
    ASSERT_EQ(Call<int>("PstatSetIERange", c.range), c.range);
    EXPECT_EQ(hw->LastWritten(6), c.code);
    EXPECT_NEAR(Call<double>("PstatPosFeedResistance"), c.ohms, c.ohms * 0.01);
  }
}

}  // namespace
}  // namespace tvx::test
