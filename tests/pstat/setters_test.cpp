// The register-level setters the initialisation uses, at their edges.
#include <cstring>

#include "tests/pstat/pstat_fixture.h"

namespace tvx::test {
namespace {

class Setters : public PstatFixture {
 protected:
  // Installs one board whose own IRQ is the only interrupt line, writes section P's SerialNo,
  // loads the matching library and blocks until the board reports ready; the board stays in made_,
  // so TearDown frees it.
  Board Start(sim::BoardConfig config) {
    Install({config}, {config.irq});
    Ini("P", "SerialNo", "12345");
    driver_ = Load(config.bus);
    return board_ = Ready(driver_, "P");
  }
  // Always looks up ISA board 0, whatever bus the config had, so these tests start ISA boards
  // only.
  std::shared_ptr<sim::Board> Hardware() { return drv::InstalledBoard(sim::Bus::kIsa, 0); }

  Driver driver_;
  Board board_ = nullptr;
};

// In every case the achieved period is n × m × 5e-7 s, for example 21 × 9524 × 5e-7 = 0.100002,
// and a 1e-6 s request comes back as 2e-5 s.
TEST_F(Setters, SampleTimerPeriods) {
  ASSERT_NE(Start(IsaBoard()), nullptr);
  struct Case {
    double request, period;
    uint16_t n, m;
    bool fast;
  } cases[] = {
      {0.1, 0.100002, 21, 9524, false},  {1e-6, 2e-5, 2, 20, true},     {1000, 655.0027, 20001, 65497, false},
      {0.005, 0.005, 2, 5000, true},     {0.02, 0.02, 2, 20000, false}, {10.0, 9.9999975, 2001, 9995, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_NEAR(driver_.Call<double>("PstatSetTimer", board_, c.request), c.period, 1e-4);
    EXPECT_EQ(Hardware()->TimerCount(0), c.n);
    EXPECT_EQ(Hardware()->TimerCount(1), c.m);
    // Bit 0x80 of register 12 is set for 1e-6 and 0.005 s but clear for 0.02 s, although both of
    // the latter load n = 2.
    EXPECT_EQ((Hardware()->LastWritten(12) & 0x80) != 0, c.fast);
  }
}

TEST_F(Setters, SynthesiserWords) {
  ASSERT_NE(Start(IsaBoard()), nullptr);
  // The returned value is the frequency the word 536871 actually yields, slightly above the
  // request.
  EXPECT_NEAR(driver_.Call<double>("PstatSetDDSFreq", board_, 1000.0), 1000.0000838, 1e-6);
  EXPECT_EQ(Hardware()->DdsFrequencyWord(), 536871u);
  struct Case {
    double volts;
    uint16_t code;
    double set;
  } cases[] = {{1.0, 1131, 0.99967}, {1.81, 2047, 1.809309}, {2.0, 2048, 1.810193}, {100.0, 2048, 1.810193},
               {0.0, 0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volts);
    EXPECT_NEAR(driver_.Call<double>("PstatSetDDSAmpl", board_, c.volts), c.set, 1e-5);
    EXPECT_EQ(Hardware()->DdsAmplitude(), c.code);
  }
  EXPECT_EQ(driver_.Call<int>("PstatSetDDSEnable", board_, 1), 1);
  EXPECT_EQ(driver_.Call<int>("PstatDDSEnable", board_), 1);
  EXPECT_EQ(driver_.Call<int>("PstatSetDDSEnable", board_, 0), 0);
  EXPECT_EQ(driver_.Call<int>("PstatDDSEnable", board_), 0);
}

// Each row runs on the state the previous rows left, so the order of the cases matters.
TEST_F(Setters, IERangeStaysWithinTheLimits) {
  ASSERT_NE(Start(IsaBoard(16)), nullptr);
  struct Case {
    const char* op;
    int arg;
    int range, lower, upper;
  } cases[] = {
      {"PstatSetIERange", 12, 10, 1, 10},
      {"PstatSetIERange", 0, 1, 1, 10},
      {"PstatSetIERange", 5, 5, 1, 10},
      // A lower limit above the upper one stops at the upper one.
      {"PstatSetIERangeLowerLimit", 14, 10, 10, 10},
      {"PstatSetIERange", 3, 10, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.arg));
    driver_.Call<int>(c.op, board_, c.arg);
    EXPECT_EQ(driver_.Call<int>("PstatIERange", board_), c.range);
    EXPECT_EQ(driver_.Call<int>("PstatIERangeLowerLimit", board_), c.lower);
    EXPECT_EQ(driver_.Call<int>("PstatIERangeUpperLimit", board_), c.upper);
    // Bits 5 to 8 of register 20 must mirror the range that the getter reports.
    EXPECT_EQ((Hardware()->LastWritten(20) >> 5) & 0xF, c.range);
  }
}

TEST_F(Setters, CurrentRangeTests) {
  ASSERT_NE(Start(IsaBoard(16)), nullptr);
  struct Case {
    double amperes;
    int range;
  } cases[] = {{2.0e-9, 3}, {1.0, -2}, {0.0, 1}, {0.03, 10}, {0.0307, 10}, {0.031, -2}};
  for (const Case& c : cases)
    EXPECT_EQ(driver_.Call<int>("PstatTestIERange", board_, c.amperes), c.range) << c.amperes;
}

TEST_F(Setters, ControlModeRefusedWhilePositiveFeedbackIsOn) {
  ASSERT_NE(Start(IsaBoard()), nullptr);
  driver_.Call<int>("PstatSetPosFeedEnable", board_, 1);
  // The refusal returns -1 and leaves the mode at 1.
  EXPECT_EQ(driver_.Call<int>("PstatSetCtrlMode", board_, 0), -1);
  EXPECT_EQ(driver_.Call<int>("PstatCtrlMode", board_), 1);
  driver_.Call<int>("PstatSetPosFeedEnable", board_, 0);
  EXPECT_EQ(driver_.Call<int>("PstatSetCtrlMode", board_, 0), 0);
  // Galvanostat mode: its own limits, bit 3 of the range register.
  EXPECT_EQ(driver_.Call<int>("PstatIERangeLowerLimit", board_), 4);
  // Bits 3 and 4 of register 20 encode the mode, with only bit 3 set for galvanostat.
  EXPECT_EQ(Hardware()->LastWritten(20) & 0x18, 0x08);
}

TEST_F(Setters, CurrentInterruptCounts) {
  ASSERT_NE(Start(IsaBoard()), nullptr);
  // Fills irupt_count and irupt_time, indexed by range, from the 1e-4 s request.
  driver_.Call<double>("PstatSetIruptTimer", board_, 1e-4);
  auto* p = Record(board_);
  EXPECT_EQ(p->irupt_count[5], 64002);  // IRUPTMIN 3.2e-2
  EXPECT_NEAR(p->irupt_time[5], 0.032001, 1e-7);
  EXPECT_EQ(p->irupt_count[9], 198);  // IRUPTMIN below 1e-4
  EXPECT_NEAR(p->irupt_time[9], 9.9e-5, 1e-10);
}

// Models 16/18 work on ranges 1 and 2 too: they get an interval, not the
// counter's 65536 counts.
TEST_F(Setters, CurrentInterruptCoversEveryRangeTheModelUses) {
  ASSERT_NE(Start(IsaBoard(16)), nullptr);
  driver_.Call<double>("PstatSetIruptTimer", board_, 1e-4);
  EXPECT_EQ(Record(board_)->irupt_count[1], 64002);
  EXPECT_EQ(Record(board_)->irupt_count[2], 64002);
}

// The overload text is kept per board: runners on two boards never
// overwrite each other's.
TEST_F(Setters, OverloadTextIsPerBoard) {
  sim::BoardConfig second = IsaBoard();
  second.selector = 2;
  // Selector 2 tells the second board apart; the boards are created without initialisation, since
  // only the text helpers are called.
  Install({IsaBoard(), second});
  driver_ = Load(sim::Bus::kIsa);
  Board a = Create(driver_, "A");
  Board b = Create(driver_, "B");
  ASSERT_TRUE(a && b);
  const char* ta = driver_.Call<const char*>("PstatOverStr", a, 0x3Fu);
  const char* tb = driver_.Call<const char*>("PstatOverStr", b, 0x00u);
  // Both pointers are read after both calls, so a shared buffer would have made ta read "techih".
  EXPECT_STREQ(ta, "......");
  EXPECT_STREQ(tb, "techih");
  // Character i stands for status bit i: a set bit shows '.', and a clear bit shows its letter.
  EXPECT_STREQ(driver_.Call<const char*>("PstatOverStr", a, 0x1Eu), "t....h");
  struct Case {
    unsigned status;
    int which, result;
  } cases[] = {{0x3E, 0, 1}, {0x3F, 0, 0}, {0x2F, 2, 1}, {0x1F, 5, 1}, {0x00, 6, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(driver_.Call<int>("PstatOverChk", a, c.status, c.which), c.result) << c.status << " " << c.which;
}

}  // namespace
}  // namespace tvx::test
