// Raw converter counts to volts and amperes with the calibration applied,
// checked against the board's own arithmetic: a board with error terms
// equal to the calibration keys produces counts that must convert back to
// the physical value within one count.
#include <cmath>

#include "tests/pstat/pstat_fixture.h"

namespace tvx::test {
namespace {

// Adc divides by this, so 1.0 V at the converter is 10000 counts and the int16 limit 32767 is
// 3.2767 V.
constexpr double kCount = 1e-4;   // converter volts per count
// Volts per count of the offset DAC. Register 18 (voltage) and register 16 (current) are read as
// signed counts and scaled by this, so 8 counts are 12 mV and the 191-count limit is 0.2865 V.
constexpr double kOffsetRes = 1.5e-3;
// Gain per channel range 0 to 4. Ranges 2 and 4 both use 1. One count is worth g * kCount of
// input, so range 3 resolves 1 mV and 32767 counts read as 32.767 V.
constexpr double kGains[5] = {0.01, 0.1, 1, 10, 1};

// Calibration of the test boards, by key; per-range keys vary by range so
// that a value taken for the wrong range shows.
struct Calibration {
  // el and iep are indexed by IE range, and the others by channel range. The expected offsets read
  // only element 1 of the two filter keys.
  double el[16], iep[16];
  double vfilter[4] = {0.0003, 0.0011, -0.0002, 0.0004};
  double vrange[4] = {0.0021, -0.0013, 0.0005, -0.0031};
  double ifilter[4] = {-0.0006, 0.0009, 0.0001, -0.0003};
  double irange[4] = {0.0012, -0.0024, 0.0017, 0.0008};
  double vpost = 0.0007, ipost = -0.0004;
  Calibration() {
    for (int i = 0; i < 16; ++i) {
      // This gives -0.004 V at range 0 up to 0.011 V at range 15, and iep falls from 0.002 by 0.7
      // mV per range, so each range has a distinct key.
      el[i] = 0.001 * i - 0.004;
      iep[i] = 0.002 - 0.0007 * i;
    }
  }
};

// Joins the values with commas in std::to_string's six-decimal form, which holds these 0.1 mV
// multiples exactly.
std::string List(const double* v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(v[i]);
  return s;
}

// The range keys have four entries, but the loop also visits channel range 4, which therefore gets
// no range offset.
double At(const double* v, int n, int i) { return i < n ? v[i] : 0.0; }

// Rounds to the nearest count and clamps to the int16 range, as a saturating converter would. For
// example, 1.31068 V becomes 13107.
int16_t Adc(double volts) { return int16_t(std::lround(std::clamp(volts / kCount, -32768.0, 32767.0))); }

struct ModelCase {
  sim::BoardConfig board;
  int lower, upper;  // potentiostat-mode IE ranges
  // Multiplies amps * r in the expected current counts, so models built with -1 produce the
  // opposite count sign for the same current.
  double r0;         // R(i) = r0 * 0.1^i
  int hw_sign;       // sign of the IE converter's output for a positive current
};

TEST_F(PstatFixture, CountsConvertBackToTheCalibratedValueOnEveryRange) {
  const ModelCase cases[] = {
      {IsaBoard(16), 1, 10, 1e12, 1},  {IsaBoard(32), 3, 11, 1e12, -1}, {IsaBoard(33), 3, 11, 4e11, -1},
      {PciBoard(18), 1, 10, 1e12, 1},  {PciBoard(34), 3, 11, 1e12, -1}, {PciBoard(35), 3, 11, 4e11, -1},
  };
  // The keys are written once before the loop, so every model loads the same calibration.
  const Calibration cal;
  Ini("P", "SerialNo", "12345");
  Ini("P", "ELOFST", List(cal.el, 16).c_str());
  Ini("P", "IEPOFST", List(cal.iep, 16).c_str());
  Ini("P", "VCHFILTEROFST", List(cal.vfilter, 4).c_str());
  Ini("P", "VCHRANGEOFST", List(cal.vrange, 4).c_str());
  Ini("P", "ICHFILTEROFST", List(cal.ifilter, 4).c_str());
  Ini("P", "ICHRANGEOFST", List(cal.irange, 4).c_str());
  Ini("P", "VCHPOSTOFST", std::to_string(cal.vpost).c_str());
  Ini("P", "ICHPOSTOFST", std::to_string(cal.ipost).c_str());
  for (const ModelCase& m : cases) {
    SCOPED_TRACE("model " + std::to_string(m.board.model));
    Install({m.board});
    Driver d = Load(m.board.bus);
    Board b = Ready(d, "P");
    ASSERT_NE(b, nullptr);
    // The simulated hardware is used to read back what the driver put in the offset DAC registers.
    auto board = drv::InstalledBoard(m.board.bus, 0);
    auto convert_v = d.Fn<double (*)(Board, int)>("PstatConvertV");
    auto convert_i = d.Fn<double (*)(Board, int)>("PstatConvertI");
    for (int ie = m.lower; ie <= m.upper; ++ie) {
      for (int ch = 0; ch < 5; ++ch) {
        SCOPED_TRACE("IE range " + std::to_string(ie) + ", channel range " + std::to_string(ch));
        // The DAC registers are read only after all three ranges are set, so they hold the offset
        // the driver chose for this exact combination.
        d.Call<int>("PstatSetIchRange", b, ch);
        d.Call<int>("PstatSetVchRange", b, ch);
        d.Call<int>("PstatSetIERange", b, ie);
        ASSERT_EQ(d.Call<int>("PstatIERange", b), ie);
        double g = kGains[ch];
        // For example, model 16 at IE range 1 gives r = 1e12 * 0.1 = 1e11 ohm.
        double r = m.r0 * std::pow(0.1, ie);

        // The sign alternates with IE range parity, and the magnitude 1.31068 * g puts e / g at
        // about 13107 counts, well inside the converter range.
        double e = (ie % 2 ? 0.4 : -0.4) * 3.2767 * g;
        // This is the input offset the driver must remove: the electrode key for this IE range,
        // filter key 1, and the channel range key, which is zero for range 4.
        double v_offset = cal.el[ie] + cal.vfilter[1] + At(cal.vrange, 4, ch);
        double v_dac = int16_t(board->LastWritten(18)) * kOffsetRes;
        // These are the counts the board would report: signal plus offset plus DAC correction,
        // divided by the gain, plus the post-gain offset.
        int16_t v_counts = Adc((e + v_offset + v_dac) / g + cal.vpost);
        EXPECT_NEAR(convert_v(b, v_counts), e, g * kCount);

        // The current uses the opposite sign of e, so the two channels never share a sign, and
        // amps * r has the same size as e.
        double amps = (ie % 2 ? -0.4 : 0.4) * 3.2767 * g / r;
        double i_offset = cal.iep[ie] + cal.ifilter[1] + At(cal.irange, 4, ch);
        double i_dac = int16_t(board->LastWritten(16)) * kOffsetRes;
        int16_t i_counts = Adc((m.hw_sign * amps * r + i_offset + i_dac) / g + cal.ipost);
        // One count in amperes is g * kCount / r, for example 1e-4 / 1e11 A on range 1 at gain 1.
        EXPECT_NEAR(convert_i(b, i_counts), amps, g * kCount / r);
      }
    }
    // Each model is torn down fully, so the next Install starts from a fresh board and library.
    Forget(b);
    d.Lifecycle().free(b);
    DeviceClassListRemoveHandle(b);
    LibraryDelete(d.library);
  }
}

// This board has no calibration keys unless a test writes them with Ini before calling Start.
class Uncalibrated : public PstatFixture {
 protected:
  void SetUp() override {
    PstatFixture::SetUp();
    Install({IsaBoard()});
  }
  Board Start() {
    driver_ = Load(sim::Bus::kIsa);
    return board_ = Ready(driver_, "P");
  }
  Driver driver_;
  Board board_ = nullptr;
};

// With default keys the offsets are zero and volts = counts * kCount * g. For example, range 1
// turns -10000 counts into -10000 * 1e-4 * 0.1 = -0.1 V.
TEST_F(Uncalibrated, DefaultKeysConvertByTheRangeGain) {
  Board b = Start();
  ASSERT_NE(b, nullptr);
  struct Case {
    int range;
    int counts;
    double volts;
  } cases[] = {{2, 10000, 1.0}, {0, 10000, 0.01}, {1, -10000, -0.1}, {3, 32767, 32.767}, {4, 10000, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    driver_.Call<int>("PstatSetVchRange", b, c.range);
    EXPECT_NEAR(driver_.Call<double>("PstatConvertVch", b, c.counts), c.volts, 1e-12);
    EXPECT_NEAR(driver_.Call<double>("PstatVchResolution", b, c.range), kGains[c.range] * kCount, 1e-15);
  }
}

// Out-of-range channel requests select the nearest range.
TEST_F(Uncalibrated, ChannelRangeRequestsAreLimited) {
  Board b = Start();
  ASSERT_NE(b, nullptr);
  struct Case {
    int request, range;
  } cases[] = {{7, 3}, {-5, 0}, {-1, 3}, {-2, 3}, {4, 4}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // The set call returns the range actually taken. Requests of 7, -1 and -2 land on 3, -5 lands
    // on 0, and 4 and 0 are kept.
    EXPECT_EQ(driver_.Call<int>("PstatSetVchRange", b, c.request), c.range);
    EXPECT_EQ(driver_.Call<int>("PstatVchRange", b), c.range);
  }
}

// The offset DAC takes at most 191 counts; the rest is subtracted in software.
TEST_F(Uncalibrated, LargeOffsetsSplitBetweenDacAndSoftware) {
  // Only channel range 3 has an offset, 1.0 V. The DAC absorbs 191 * 1.5e-3 = 0.2865 V, and the
  // remaining 0.7135 V is taken off in software without gain scaling, so 0 counts read as -0.7135.
  Ini("P", "VCHRANGEOFST", "0,0,0,1.0");
  Board b = Start();
  ASSERT_NE(b, nullptr);
  driver_.Call<int>("PstatSetVchRange", b, 3);
  EXPECT_EQ(int16_t(drv::InstalledBoard(sim::Bus::kIsa, 0)->LastWritten(18)), -191);
  EXPECT_NEAR(driver_.Call<double>("PstatConvertVch", b, 0), -0.7135, 1e-6);  // keys are 32-bit reals
}

TEST_F(Uncalibrated, SettingAKeyWritesItAndAppliesItAtOnce) {
  Board b = Start();
  ASSERT_NE(b, nullptr);
  // Taken with the default zero keys, so the difference after the key change is exactly the
  // software part of the new offset.
  double before = driver_.Call<double>("PstatConvertIch", b, 1000);
  const double values[4] = {0, 0, 0.0123, 0};  // Ich range 2 is the current one
  // The return value is 1 when the key is known and written.
  EXPECT_EQ(driver_.Call<int>("PstatSetCalibKey", b, "ICHRANGEOFST", values), 1);
  char text[128];
  // Reads the file back to check the stored text format of each of the four values.
  GetPrivateProfileString("P", "ICHRANGEOFST", "", text, sizeof text, "KORVEL.INI");
  EXPECT_STREQ(text, "0.0000E+000,0.0000E+000,1.2300E-002,0.0000E+000");
  // The offset DAC takes 8 counts (12 mV); the 0.3 mV left is subtracted in software.
  EXPECT_EQ(int16_t(drv::InstalledBoard(sim::Bus::kIsa, 0)->LastWritten(16)), -8);
  // 0.0123 - 8 * 0.0015 = 0.0003 V is left for software, so the reading drops by that much.
  EXPECT_NEAR(driver_.Call<double>("PstatConvertIch", b, 1000), before - 0.0003, 1e-6);

  // The count starts at 99 so that the call visibly overwrites it.
  uint16_t count = 99;
  double read[16] = {};
  EXPECT_EQ(driver_.Call<int>("PstatCalibKey", b, "ICHRANGEOFST", &count, read), 1);
  EXPECT_EQ(count, 4);
  EXPECT_NEAR(read[2], 0.0123, 1e-7);
  // Key names are matched case-sensitively, and a miss returns 0 with the count set to 0.
  EXPECT_EQ(driver_.Call<int>("PstatCalibKey", b, "ichrangeofst", &count, read), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(driver_.Call<int>("PstatSetCalibKey", b, "NOSUCHKEY", values), 0);
}

// A value that is no plausible number is refused by name; the default holds.
TEST_F(Uncalibrated, ImplausibleValuesAreRefusedByName) {
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {{"BIASRES", "0"}, {"ELOFST", "0.001,abc"}, {"VCHPOSTOFST", "1e30"}, {"AUXDACRES", "2.5E-3,7"},
               {"IERANGEFREQFACTOR", "-1"}};
  // All five bad values are written before Start, so a single load must report each of them.
  for (const Case& c : cases) Ini("P", c.key, c.value);
  Board b = Start();
  ASSERT_NE(b, nullptr);
  for (const Case& c : cases) {
    bool named = false;
    // Each message shown must contain the exact "KEY=value" text of a refused key.
    for (const std::string& box : boxes_) named |= box.find(std::string(c.key) + "=" + c.value) != std::string::npos;
    EXPECT_TRUE(named) << c.key;
  }
  // The default values stand in for the refused keys: bias resolution, zero electrode offset with
  // gain 1 on the current range, and polarity 0.
  EXPECT_EQ(driver_.Call<double>("PstatBiasResolution", b), 250e-6);
  EXPECT_NEAR(driver_.Call<double>("PstatConvertVch", b, 10000), 1.0, 1e-12);
  EXPECT_EQ(driver_.Call<int>("PstatAnalogOutPol", b), 0);
}

TEST_F(Uncalibrated, UnipolarAnalogOutputHasItsOwnResolution) {
  // With polarity 1 the driver reports twice this resolution, 2.5e-3 V per code.
  Ini("P", "AUXDACRES", "1.25E-3,1");
  Board b = Start();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(driver_.Call<int>("PstatAnalogOutPol", b), 1);
  EXPECT_EQ(driver_.Call<double>("PstatAnalogOutRes", b), 2.5e-3);
  // 12 bits: the top code is 4095, not 4096 (which would wrap to 0 V).
  EXPECT_NEAR(driver_.Call<double>("PstatSetAnalogOut", b, 20.0), 4095 * 2.5e-3, 1e-12);
  // 4096 codes (10.24 V) is beyond the 12-bit output, and the test call returns -2 rather than
  // clamping.
  EXPECT_EQ(driver_.Call<int>("PstatTestAnalogOut", b, 4096 * 2.5e-3), -2);
}

// The result is the lowest range index whose span holds both limits, for example 3 V gives range
// 2. When 7 V fits no range, the result is -2.
TEST_F(Uncalibrated, ScanRangeTestFindsTheFinestRange) {
  Board b = Start();
  ASSERT_NE(b, nullptr);
  struct Case {
    double a, b;
    int range;
  } cases[] = {{0.1, -0.1, 0}, {1.0, 0, 1}, {3.0, 0, 2}, {7.0, 0, -2}, {0, -7.0, -2}};
  for (const Case& c : cases)
    EXPECT_EQ(driver_.Call<int>("PstatTestScanRange", b, c.a, c.b), c.range) << c.a << ", " << c.b;
}

}  // namespace
}  // namespace tvx::test
