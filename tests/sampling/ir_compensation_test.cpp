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
  void SetUp() override { StartOn(IsaBoard(32)); }
  void StartOn(sim::BoardConfig board) {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.kind = "parallel_rc";
    cell.ru = kRu;
    cell.resistance = kRp;
    cell.capacitance = kC;
    Start(cell, board);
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

struct PfCase {
  int model;
  bool pci;
  int convention;
};

void PrintTo(const PfCase& c, std::ostream* os) { *os << "model " << c.model << " convention " << c.convention; }

class PositiveFeedback : public IrCompensation, public testing::WithParamInterface<PfCase> {
 protected:
  void SetUp() override { StartOn(GetParam().pci ? PciBoard(GetParam().model) : IsaBoard(GetParam().model)); }
};

// Positive feedback of 90 % of Ru leaves the interface at the set
// potential: the loop drives the reference to E + I Rpf, and the record's
// Vf is the interface's on every model and in both conventions. Vu is the
// compensated drop in the reported current's sign. (At 100 % the DAC's
// rounding can tip a board into over-compensation, as real ones do.)
TEST_P(PositiveFeedback, LeavesTheInterfaceAtTheSetPotential) {
  const int convention = GetParam().convention;
  ASSERT_EQ(Op<int>("PstatSetConvention", convention), convention);
  double rpf = Op<double>("PstatSetPosFeedResistance", 0.9 * kRu);
  ASSERT_NEAR(rpf, 0.9 * kRu, 0.01 * kRu);
  ASSERT_EQ(Op<int>("PstatSetPosFeedEnable", 1), 1);
  const double i = kE / (kRp + kRu - rpf);
  const double reported = convention == 0 ? i : -i;  // convention 0: anodic current positive
  for (const Raw& r : SteadyRun()) {
    EXPECT_NEAR(r.F(16), reported, CurrentTolerance(r));
    EXPECT_NEAR(r.F(20), kE, VoltageTolerance(r) + rpf * CurrentTolerance(r));
    EXPECT_NEAR(r.F(24), r.F(16) * rpf, rpf * CurrentTolerance(r));
  }
}

INSTANTIATE_TEST_SUITE_P(Models, PositiveFeedback,
                         testing::Values(PfCase{16, false, 0}, PfCase{16, false, 1}, PfCase{32, false, 0},
                                         PfCase{32, false, 1}, PfCase{33, false, 0}, PfCase{34, true, 0},
                                         PfCase{34, true, 1}),
                         [](const testing::TestParamInfo<PfCase>& info) {
                           return "model" + std::to_string(info.param.model) + "_convention" +
                                  std::to_string(info.param.convention);
                         });

}  // namespace
}  // namespace tvx::test
