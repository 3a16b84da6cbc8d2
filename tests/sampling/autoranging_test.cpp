// Ranging during acquisitions: the IE converter follows a current that
// crosses decades, and the ranging modes leave the board on the range the
// signal needs, then end the run through the queue's end mark.
#include <set>

#include "tests/sampling/sampling_fixture.h"

namespace tvx::test {
namespace {

constexpr double kOhms = 1000.0;
constexpr double kPeriod = 0.1;

class Autoranging : public SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.resistance = kOhms;
    Start(cell);
  }
  double CurrentTolerance(const Raw& r) {
    return 2 * driver_.Call<double>("PstatIEResolution", board_, r.IchRange(), r.IeRange());
  }
  double CellCurrent(double volts) { return -Record(board_)->shared.settings.sign_factor * volts / kOhms; }
};

// A slow ramp over three decades of current, up and then down: the range
// moves one step per decade in the ramp's direction and every record still
// obeys Ohm's law on the range it was taken with.
TEST_F(Autoranging, IeRangeFollowsTheCurrentAcrossDecades) {
  ASSERT_EQ(Op<int>("PstatSetIERangeMode", 1), 1);
  struct Case {
    const char* name;
    float from, to;
  } cases[] = {{"up", 0.002f, 1.0f}, {"down", 1.0f, 0.002f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Steps of 0.2 mV: at most a tenth of the current at the low end, so
    // no step outruns a range before the routine moves it.
    TvxSignal* s = Signal("ExpVrampNew", {Real(c.from), Real(c.to), Real(0.002f), Real(float(kPeriod))});
    ASSERT_NE(s, nullptr);
    // The run starts on the range its first current needs.
    Op<int>("PstatSetIERange", Op<int>("PstatTestIERange", c.from / kOhms));
    std::vector<Raw> got = Acquire(6, s, 36);
    ASSERT_EQ(got.size(), s->npoints);
    std::set<int> ranges;
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      const Raw& r = got[k];
      ranges.insert(r.IeRange());
      if (k > 0) {
        if (c.to > c.from)
          EXPECT_GE(r.IeRange(), got[k - 1].IeRange());
        else
          EXPECT_LE(r.IeRange(), got[k - 1].IeRange());
      }
      EXPECT_NEAR(r.F(16), CellCurrent(r.Sig()), CurrentTolerance(r));
    }
    EXPECT_GE(ranges.size(), 3u) << "three decades of current";
  }
}

// The ranging modes end by themselves and leave the board on a range that
// holds the signal: a converter word between the two autorange limits.
TEST_F(Autoranging, RangingModesSettleAndEndTheRun) {
  Op<double>("PstatSetBias", 0.5);
  driver_.Fn<void (*)(Board)>("PstatLatchDacs")(board_);
  struct Case {
    int mode;
    const char* set_range;
    int start;
    int32_t PstatShared::*range;
  } cases[] = {
      {8, "PstatSetIERange", 11, &PstatShared::ie_range},
      {8, "PstatSetIERange", 3, &PstatShared::ie_range},
      {9, "PstatSetVchRange", 0, &PstatShared::vch_range},
      {10, "PstatSetIchRange", 3, &PstatShared::ich_range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from range " << c.start);
    Op<int>(c.set_range, c.start);
    Queue* q = NewQueue(36, 4);
    ASSERT_TRUE(Begin(q, c.mode, nullptr));
    std::vector<WPARAM> statuses = AwaitStatuses(1);
    EXPECT_EQ(statuses, std::vector<WPARAM>{QUEUE_STATUS_END});
    EXPECT_FALSE(TimerRunning());
    EXPECT_FALSE(QueueHasData(q)) << "the ranging modes queue no record";
    int range = Record(board_)->shared.*c.range;
    EXPECT_NE(range, c.start) << "the start range did not hold the signal";
    // One conversion on the range found.
    Op<int>("PstatSetAcqMode", 0);
    std::vector<Raw> check = Acquire(16, nullptr, 36, 1);
    ASSERT_FALSE(check.empty());
    if (c.mode == 8) {
      EXPECT_EQ(check[0].IeRange(), range);
      EXPECT_NEAR(check[0].F(16), CellCurrent(0.5), CurrentTolerance(check[0]));
    }
    Op<int>("PstatSetAcqMode", 0);
  }
}

}  // namespace
}  // namespace tvx::test
