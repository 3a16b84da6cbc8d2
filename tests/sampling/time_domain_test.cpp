// The time-domain acquisition modes against the physics of the cell: each
// record's current and potential on a resistor obey Ohm's law within the
// converter's resolution at the record's ranges, with the board's error
// terms calibrated out.
#include <algorithm>

#include "tests/sampling/sampling_fixture.h"

namespace tvx::test {
namespace {

constexpr double kOhms = 1000.0;
constexpr double kPeriod = 0.1;

// Where a mode's record keeps I and Vf, and its size.
struct Layout {
  int mode;
  uint32_t size;
  int i_at, vf_at;
  bool low16_index;
};

class TimeDomain : public SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.resistance = kOhms;
    Start(cell);
  }
  // Amperes per count of the record's ranges; a conversion is good to a
  // count, the calibration's rounding to another.
  double CurrentTolerance(const Raw& r) {
    return 2 * driver_.Call<double>("PstatIEResolution", board_, r.IchRange(), r.IeRange());
  }
  double VoltageTolerance(const Raw& r) { return 2 * driver_.Call<double>("PstatVchResolution", board_, r.VchRange()); }
  // The current a positive cell potential gives, as the library reports it
  // in its present sign convention.
  double CellCurrent(double volts) { return -Record(board_)->shared.settings.sign_factor * volts / kOhms; }
};

TEST_F(TimeDomain, PotentiostatModesObeyOhmsLawOnEveryRecord) {
  const Layout cases[] = {
      {1, 36, 20, 24, true}, {6, 36, 16, 20, false}, {7, 32, 16, 20, false},
      {19, 44, 20, 24, true}, {20, 40, 16, 20, false},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    TvxSignal* s = Signal("ExpVconstNew", {Real(0.5f), Real(2.0f), Real(float(kPeriod))});
    ASSERT_NE(s, nullptr);
    std::vector<Raw> got = Acquire(c.mode, s, c.size);
    ASSERT_EQ(got.size(), s->npoints) << "one record per point";
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      const Raw& r = got[k];
      EXPECT_EQ(r.Index(), k);
      EXPECT_NEAR(r.T(), (k + 1) * kPeriod, 1e-4);
      EXPECT_NEAR(r.Sig(), 0.5, 1e-4);
      EXPECT_NEAR(r.F(c.vf_at), 0.5, VoltageTolerance(r));
      EXPECT_NEAR(r.F(c.i_at), CellCurrent(0.5), CurrentTolerance(r));
    }
  }
}

// Mode 5 runs only as a zero-resistance ammeter: the amplifier holds the
// cell's far end at the set potential, so the resistor still obeys Ohm's
// law, and the mode is refused in the other control modes.
TEST_F(TimeDomain, ZraModeObeysOhmsLaw) {
  TvxSignal* s = Signal("ExpVconstNew", {Real(0.3f), Real(1.0f), Real(float(kPeriod))});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Op<int>("PstatSetAcqMode", 5), -1) << "refused in potentiostat mode";
  EXPECT_EQ(Op<int>("PstatAcqMode"), 0);
  ASSERT_EQ(Op<int>("PstatSetCtrlMode", 2), 2);
  std::vector<Raw> got = Acquire(5, s, 36);
  ASSERT_EQ(got.size(), s->npoints);
  for (const Raw& r : got) {
    EXPECT_NEAR(r.F(20), 0.3, VoltageTolerance(r));
    EXPECT_NEAR(r.F(16), CellCurrent(0.3), CurrentTolerance(r));
  }
}

// Modes 3, 4 and 18 keep other fields: the calibration record its raw
// counts and each channel's own conversion, the open-circuit record the
// mean of two voltage conversions, mode 18 no signal step at all.
TEST_F(TimeDomain, CalibrationOpenCircuitAndUnsteppedRecords) {
  TvxSignal* cal = Signal("ExpVcalNew", {Real(0.1f), Real(0.2f), Index(0), Real(1.0f), Real(float(kPeriod))});
  ASSERT_NE(cal, nullptr);
  std::vector<Raw> got = Acquire(3, cal, 56);
  ASSERT_EQ(got.size(), cal->npoints);
  for (const Raw& r : got) {
    double v = r.Sig();
    EXPECT_NEAR(v, 0.3, 1e-3);
    EXPECT_NEAR(r.F(20), v, VoltageTolerance(r));
    EXPECT_NEAR(r.F(16), CellCurrent(v), CurrentTolerance(r));
    // The channel conversions are those of the raw counts the record keeps.
    EXPECT_DOUBLE_EQ(r.F(32), float(driver_.Call<double>("PstatConvertVch", board_, int(r.At<int16_t>(48)))));
    EXPECT_DOUBLE_EQ(r.F(24), float(driver_.Call<double>("PstatConvertIch", board_, int(r.At<int16_t>(44)))));
    EXPECT_EQ(r.F(36), 0.0f);  // no current interrupt
  }

  TvxSignal* level = Signal("ExpVconstNew", {Real(0.4f), Real(1.0f), Real(float(kPeriod))});
  got = Acquire(4, level, 28);
  ASSERT_EQ(got.size(), level->npoints);
  for (const Raw& r : got) EXPECT_NEAR(r.F(16), 0.4, VoltageTolerance(r));

  // Mode 18 leaves the output where the preparation put it, counts its
  // points and dates each at the counter before the increment.
  TvxSignal* held = Signal("ExpVconstNew", {Real(0.25f), Real(1.0f), Real(float(kPeriod))});
  got = Acquire(18, held, 36, 12);
  ASSERT_GE(got.size(), 12u);
  for (size_t k = 0; k < 12; ++k) {
    EXPECT_EQ(got[k].Index(), k);
    EXPECT_NEAR(got[k].T(), k * kPeriod, 1e-4);
    EXPECT_NEAR(got[k].F(20), 0.25, VoltageTolerance(got[k]));
  }
}

// Mode 16 measures without stepping: every record has index 0, T 0 and the
// last-data mark, and the timer runs on until it is stopped.
TEST_F(TimeDomain, SinglePointRecordsAreEachTheLast) {
  Op<double>("PstatSetBias", 0.3);
  driver_.Fn<void (*)(Board)>("PstatLatchDacs")(board_);
  Queue* q = NewQueue(36, 4);
  ASSERT_TRUE(Begin(q, 16, nullptr));
  std::vector<WPARAM> statuses = AwaitStatuses(2);
  std::vector<Raw> got = Drain(q, 3);
  ASSERT_FALSE(got.empty());
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), WPARAM(QUEUE_STATUS_LAST)), statuses.end());
  for (const Raw& r : got) {
    EXPECT_EQ(r.Index(), 0u);
    EXPECT_EQ(r.T(), 0.0f);
    EXPECT_NEAR(r.F(20), 0.3, VoltageTolerance(r));
    EXPECT_NEAR(r.F(16), CellCurrent(0.3), CurrentTolerance(r));
  }
}

// In galvanostat mode the IE range sets the applied current: the routines
// never move it, however small the converter word, and the potential
// follows the current through the resistor.
TEST_F(TimeDomain, GalvanostatRunsKeepTheirIeRange) {
  ASSERT_EQ(Op<int>("PstatSetCtrlMode", 0), 0);
  ASSERT_EQ(Op<int>("PstatSetIERangeMode", 1), 1);
  const Layout cases[] = {{6, 36, 16, 20, false}, {2, 36, 20, 24, false}};
  for (const Layout& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    TvxSignal* s = Signal("ExpIrampNew", {Real(0), Real(4e-4f), Real(4e-4f), Real(float(kPeriod))});
    ASSERT_NE(s, nullptr);
    std::vector<Raw> got = Acquire(c.mode, s, c.size);
    ASSERT_EQ(got.size(), s->npoints);
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      const Raw& r = got[k];
      EXPECT_EQ(r.IeRange(), s->ie_range);
      double amps = 4e-5 * k;  // the ramp's k-th point
      EXPECT_NEAR(std::fabs(r.F(c.i_at)), amps, CurrentTolerance(r) + 1e-3 * amps);
      EXPECT_NEAR(r.F(c.i_at), CellCurrent(r.F(c.vf_at)), CurrentTolerance(r) + VoltageTolerance(r) / kOhms);
    }
  }
}

}  // namespace
}  // namespace tvx::test

namespace tvx::test {
namespace {

constexpr double kRcOhms = 1000.0;
constexpr double kRcFarads = 200e-6;  // tau = 0.2 s, two periods

// A potential step on a series RC cell: from the tick the step reaches the
// cell the current decays as exp(-t / RC).
class SeriesRc : public SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.kind = "series_rc";
    cell.resistance = kRcOhms;
    cell.capacitance = kRcFarads;
    Start(cell);
    // The step's first current on a range that holds it.
    Op<int>("PstatSetIERangeMode", 0);
    Op<int>("PstatSetIERange", Op<int>("PstatTestIERange", 0.5 / kRcOhms));
  }
  double CurrentTolerance(const Raw& r) {
    return 2 * driver_.Call<double>("PstatIEResolution", board_, r.IchRange(), r.IeRange());
  }
};

TEST_F(SeriesRc, StepCurrentDecaysExponentially) {
  const Layout cases[] = {
      {1, 36, 20, 24, true}, {6, 36, 16, 20, false}, {7, 32, 16, 20, false},
      {19, 44, 20, 24, true}, {20, 40, 16, 20, false},
  };
  const double tau = kRcOhms * kRcFarads;
  const int sign = -Record(board_)->shared.settings.sign_factor;
  for (const Layout& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    TvxSignal* s = Signal("ExpVstepNew", {Real(0), Real(0.3f), Real(0.5f), Real(1.5f), Real(float(kPeriod))});
    ASSERT_NE(s, nullptr);
    std::vector<Raw> got = Acquire(c.mode, s, c.size);
    ASSERT_EQ(got.size(), s->npoints);
    // The step is put out at the tick before the first record that shows
    // it as Sig; each record is converted one period after its Sig began.
    size_t first = 0;
    while (first < got.size() && got[first].Sig() < 0.25f) ++first;
    ASSERT_LT(first, got.size());
    ASSERT_GT(first, 0u);
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      const Raw& r = got[k];
      double expected = 0;
      if (k >= first) expected = sign * 0.5 / kRcOhms * std::exp(-double(k - first + 1) * kPeriod / tau);
      EXPECT_NEAR(r.F(c.i_at), expected, CurrentTolerance(r));
    }
    // Discharge before the next case: the capacitor starts at 0 V.
    Op<double>("PstatSetBias", 0.0);
    Op<double>("PstatSetScan", 0.0);
    driver_.Fn<void (*)(Board)>("PstatLatchDacs")(board_);
    std::vector<Raw> rest = Acquire(18, nullptr, 36, 40);
    ASSERT_FALSE(rest.empty());
    Op<int>("PstatSetAcqMode", 0);
  }
}

}  // namespace
}  // namespace tvx::test

namespace tvx::test {
namespace {

// The PCI family runs the same routines through its register window.
class PciTimeDomain : public SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.resistance = kOhms;
    Start(cell, PciBoard(34));
  }
};

TEST_F(PciTimeDomain, IvtRecordsObeyOhmsLaw) {
  TvxSignal* s = Signal("ExpVconstNew", {Real(-0.4f), Real(1.0f), Real(float(kPeriod))});
  ASSERT_NE(s, nullptr);
  std::vector<Raw> got = Acquire(6, s, 36);
  ASSERT_EQ(got.size(), s->npoints);
  const int sign = -Record(board_)->shared.settings.sign_factor;
  for (const Raw& r : got) {
    double amps = 2 * driver_.Call<double>("PstatIEResolution", board_, r.IchRange(), r.IeRange());
    EXPECT_NEAR(r.F(20), -0.4, 2 * driver_.Call<double>("PstatVchResolution", board_, r.VchRange()));
    EXPECT_NEAR(r.F(16), sign * -0.4 / kOhms, amps);
  }
}

}  // namespace
}  // namespace tvx::test

namespace tvx::test {
namespace {

// An LDX board senses the voltage the other way round and its library
// scales it by -1: the record still shows the potential that was set.
class LdxTimeDomain : public SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.resistance = kOhms;
    Start(cell, IsaBoard(17));
  }
};

TEST_F(LdxTimeDomain, IvtRecordsShowTheSetPotential) {
  TvxSignal* s = Signal("ExpVconstNew", {Real(0.5f), Real(1.0f), Real(float(kPeriod))});
  ASSERT_NE(s, nullptr);
  std::vector<Raw> got = Acquire(6, s, 36);
  ASSERT_EQ(got.size(), s->npoints);
  for (const Raw& r : got) {
    EXPECT_NEAR(r.F(20), 0.5, 2 * driver_.Call<double>("PstatVchResolution", board_, r.VchRange()));
    EXPECT_NEAR(r.F(16), 0.5 / kOhms, 2 * driver_.Call<double>("PstatIEResolution", board_, r.IchRange(), r.IeRange()));
  }
}

}  // namespace
}  // namespace tvx::test
