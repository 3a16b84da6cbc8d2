// Mode 21 on a resistor: every tick of the pulse train is a record whose
// current follows the potential put out during it, with the phase and
// cycle the train reported, and the IE range moves only between cycles.
#include "tests/sampling/sampling_fixture.h"

namespace tvx::test {
namespace {

constexpr double kOhms = 1000.0;

class PulseVoltammetry : public SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.resistance = kOhms;
    Start(cell);
  }
};

TEST_F(PulseVoltammetry, RecordsFollowTheTrainOnAResistor) {
  ASSERT_EQ(Op<int>("PstatSetIERangeMode", 1), 1);
  // Five cycles of 6 ticks at 1 ms: pulse 50 mV on a staircase of 10 mV.
  TvxSignal* s = Signal("ExpEpvNew", {Real(0.1f), Real(0.01f), Real(0.05f), Index(0), Index(0), Index(0), Index(1),
                                      Index(5), Real(0.001f), Real(0.003f), Real(0.006f), Real(0.001f), Index(0),
                                      Real(0), Index(0)});
  ASSERT_NE(s, nullptr);
  std::vector<Raw> got = Acquire(21, s, 72);
  ASSERT_GE(got.size(), 30u);
  const int sign = -Record(board_)->shared.settings.sign_factor;
  float phase1_v = 0, phase3_v = 0;
  for (size_t k = 0; k < got.size(); ++k) {
    SCOPED_TRACE(k);
    const Raw& r = got[k];
    EXPECT_EQ(r.Index(), k);
    double sig = r.F(52);
    double amps = 2 * driver_.Call<double>("PstatIEResolution", board_, r.IchRange(), r.IeRange());
    double volts = 2 * driver_.Call<double>("PstatVchResolution", board_, r.VchRange());
    EXPECT_NEAR(r.F(24), sign * sig / kOhms, amps);
    EXPECT_NEAR(r.F(56), sig, volts);
    EXPECT_EQ(r.F(60), 0.0f);  // no positive feedback
    int phase = r.bytes[64];
    uint16_t cycle = r.At<uint16_t>(66);
    if (phase == 1) phase1_v = r.F(56);
    if (phase == 3) phase3_v = r.F(56);
    EXPECT_EQ(r.F(20), phase1_v);
    EXPECT_EQ(r.F(16), phase3_v);
    if (k > 0) {
      EXPECT_GE(cycle, got[k - 1].At<uint16_t>(66));
    }
    // The reported cycle leads the data by a tick: the range decided at a
    // cycle's end shows from the record after its first one.
    if (k > 1 && r.IeRange() != got[k - 1].IeRange()) {
      EXPECT_NE(got[k - 1].At<uint16_t>(66), got[k - 2].At<uint16_t>(66)) << "a range change inside a cycle";
    }
  }
  EXPECT_EQ(got.back().At<uint16_t>(66), 5u) << "the train ran all its cycles";
  EXPECT_GT(got.front().IeRange(), got.back().IeRange()) << "a small current walks the range down, cycle by cycle";
}

}  // namespace
}  // namespace tvx::test
