// IR compensation at interrupt time on a cell with a known uncompensated
// resistance: Ru in series with an interface (Rp across C) whose time
// constant is long against the current interrupt.
#include "tests/sampling/sampling_fixture.h"

namespace tvx::test {
namespace {

constexpr double kRu = 100.0;
constexpr double kRp = 1000.0;
constexpr double kC = 100e-6;  // Rp C = 0.1 s
constexpr double kE = 0.5;
constexpr double kPeriod = 0.2;

class IrCompensation : public SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.kind = "parallel_rc";
    cell.ru = kRu;
    cell.resistance = kRp;
    cell.capacitance = kC;
    Start(cell);
    // One fixed range that holds the current: the comparisons are then
    // all on one resolution.
    Op<int>("PstatSetIERangeMode", 0);
    Op<int>("PstatSetIERange", Op<int>("PstatTestIERange", kE / kRp));
  }
  double CurrentTolerance(const Raw& r) {
    return 2 * driver_.Call<double>("PstatIEResolution", board_, r.IchRange(), r.IeRange());
  }
  double VoltageTolerance(const Raw& r) { return 2 * driver_.Call<double>("PstatVchResolution", board_, r.VchRange()); }
  // |I| as the library reports a cell current of amps.
  double Reported(double amps) { return -Record(board_)->shared.settings.sign_factor * amps; }

  // A steady run at kE; the records after the interface has charged.
  std::vector<Raw> SteadyRun() {
    TvxSignal* s = Signal("ExpVconstNew", {Real(float(kE)), Real(float(12 * kPeriod)), Real(float(kPeriod))});
    std::vector<Raw> got = Acquire(6, s, 36);
    EXPECT_EQ(got.size(), s->npoints);
    if (got.size() > 6) got.erase(got.begin(), got.begin() + 6);  // 6 (Ru || Rp) C settled
    return got;
  }
};

// The interrupt opens the cell: the potential right after it is the
// interface's, the difference is the drop over Ru. Both samples of the
// interrupt see the interface discharge a little through Rp, which bounds
// the error.
TEST_F(IrCompensation, CurrentInterruptSeparatesTheDropOverRu) {
  const double interrupt = 1e-4;
  Op<double>("PstatSetIruptTimer", interrupt);
  ASSERT_EQ(Op<int>("PstatSetIruptEuMode", 2), 2);
  ASSERT_EQ(Op<int>("PstatSetIruptFbMode", 0), 0);
  const double i = kE / (kRu + kRp);
  const double interface = i * kRp;
  const double decay = interface * interrupt / (kRp * kC);
  for (const Raw& r : SteadyRun()) {
    EXPECT_NEAR(r.F(16), Reported(i), CurrentTolerance(r));
    EXPECT_NEAR(r.F(20), interface, decay + VoltageTolerance(r));
    EXPECT_NEAR(r.F(24), i * kRu, decay + VoltageTolerance(r));
    EXPECT_NEAR(r.F(20) + r.F(24), kE, VoltageTolerance(r));
  }
}

// Positive feedback of Ru puts the whole set potential on the interface.
// The record's Vu is the compensated drop in the reported current's sign,
// and Vf the potential measured at the reference electrode less the drop
// times the current sign factor.
TEST_F(IrCompensation, PositiveFeedbackCompensatesRu) {
  ASSERT_NEAR(Op<double>("PstatSetPosFeedResistance", kRu), kRu, 0.01 * kRu);
  ASSERT_EQ(Op<int>("PstatSetPosFeedEnable", 1), 1);
  double rpf = Record(board_)->shared.pf_resistance;
  int sign = Record(board_)->shared.settings.sign_factor;
  const double i = kE / (kRp + kRu - rpf);
  const double reference = i * (kRp + kRu);
  for (const Raw& r : SteadyRun()) {
    EXPECT_NEAR(r.F(16), Reported(i), CurrentTolerance(r));
    EXPECT_NEAR(r.F(24), r.F(16) * rpf, rpf * CurrentTolerance(r));
    EXPECT_NEAR(r.F(20) + sign * r.F(24), reference, VoltageTolerance(r));
  }
}

}  // namespace
}  // namespace tvx::test
