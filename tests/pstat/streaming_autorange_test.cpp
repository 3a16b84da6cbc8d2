// Streaming autorange on synthetic samples: when a range change is asked
// for and how many samples it discards; and OffsetGain's block results.
#include "pstat/streaming_autorange.h"

#include "tests/pstat/pstat_fixture.h"

namespace tvx::test {
namespace {

using pstat::AutorangeState;
using pstat::StreamSample;

class StreamingAutorange : public PstatFixture {
 protected:
  void SetUp() override {
    PstatFixture::SetUp();
    Install({IsaBoard(32)});  // ranges 3..11; stability 1 and Ich filter 1 after initialisation
    driver_ = Load(sim::Bus::kIsa);
    board_ = Ready(driver_, "P");
    ASSERT_NE(board_, nullptr);
    state_.pstat = Record(board_);
    state_.rate = 1000;
    state_.enabled = 1;
    state_.block_time = 0.004;
  }

  static StreamSample Sample(int range, double amps, double volts = 0) {
    StreamSample s{};
    s.range = uint8_t(range);
    s.current = float(amps);
    s.voltage = float(volts);
    return s;
  }
  int Autorange(const StreamSample& s) {
    return driver_.Fn<int (*)(AutorangeState*, const StreamSample*)>("Autorange")(&state_, &s);
  }
  int OffsetGain(const StreamSample& s) {
    return driver_.Fn<int (*)(AutorangeState*, const StreamSample*)>("OffsetGain")(&state_, &s);
  }
  double IEConvert(int range, double amps) { return driver_.Call<double>("PstatIEConvert", board_, range, amps); }

  Driver driver_;
  Board board_ = nullptr;
  AutorangeState state_{};
};

// Range 5 of these models: thresholds 2.4375e-7 A and 2.2266e-8 A; at
// stability 1 it settles in 0.022 s, 22 samples at 1 kHz, plus 1 for the
// filter and 2.
constexpr double kOver = 3e-7, kInside = 1e-7, kUnder = 1e-8;
constexpr int kSettle5 = 22 + 1 + 2;

TEST_F(StreamingAutorange, DecidesAfterEnoughSamples) {
  struct Case {
    const char* name;
    int range;
    std::vector<double> currents;
    int last;  // the result of the last sample; every earlier one is 0
    int direction;
  } cases[] = {
      {"seven over-range samples", 5, std::vector<double>(7, kOver), kSettle5, pstat::kRangeUp},
      {"twenty-one under-range samples", 5, std::vector<double>(21, kUnder), kSettle5, pstat::kRangeDown},
      {"twenty under-range samples", 5, std::vector<double>(20, kUnder), 0, pstat::kNoChange},
      // 6 x 3, minus 1 for the sample inside, plus 3 is 20: not yet.
      {"a sample inside delays", 5, {kOver, kOver, kOver, kOver, kOver, kOver, kInside, kOver}, 0, pstat::kNoChange},
      {"an interrupted run of under-range samples", 5, [] {
         std::vector<double> v(20, kUnder);
         v.push_back(kInside);
         v.push_back(kUnder);
         return v;
       }(), 0, pstat::kNoChange},
      // Nothing above the highest range or below the lowest.
      {"over-range on the highest range", 11, std::vector<double>(30, 1.0), 0, pstat::kNoChange},
      {"under-range on the lowest range", 3, std::vector<double>(30, 0.0), 0, pstat::kNoChange},
      // The sign of the current does not matter.
      {"negative over-range", 5, std::vector<double>(7, -kOver), kSettle5, pstat::kRangeUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_.over_count = state_.under_count = 0;
    state_.last_direction = pstat::kNoChange;
    for (size_t i = 0; i < c.currents.size(); ++i) {
      int got = Autorange(Sample(c.range, c.currents[i]));
      EXPECT_EQ(got, i + 1 == c.currents.size() ? c.last : 0) << "sample " << i + 1;
    }
    EXPECT_EQ(state_.last_direction, c.direction);
    if (c.direction != pstat::kNoChange) {
      EXPECT_EQ(state_.over_count + state_.under_count, 0);
    }
  }
}

TEST_F(StreamingAutorange, SettlingCountFollowsTheSettings) {
  struct Case {
    int enabled, hold_mode;
    double hold_time;
    int filter, stability;
    int count;
  } cases[] = {
      {1, 0, 0, 1, 1, kSettle5},
      {1, 0, 0, 2, 1, 22 + 200 + 2},  // the medium filter holds 0.2 s
      {1, 0, 0, 0, 1, 22 + 1 + 2},
      {1, 0, 0, 1, 2, 666 + 1 + 2},   // stability 2: 0.666 s
      {0, 0, 0, 1, 1, 0},             // autoranging off: nothing to discard
      {0, 1, 0.05, 1, 1, 52},         // but the hold is kept
      {1, 1, 0.5, 1, 1, 502},         // the longer of the two
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("enabled " + std::to_string(c.enabled) + ", hold " + std::to_string(c.hold_mode) + ", filter " +
                 std::to_string(c.filter) + ", stability " + std::to_string(c.stability));
    ASSERT_EQ(driver_.Call<int>("PstatSetIchFilter", board_, c.filter), c.filter);
    ASSERT_EQ(driver_.Call<int>("PstatSetStability", board_, c.stability), c.stability);
    state_.enabled = c.enabled;
    state_.hold_mode = c.hold_mode;
    state_.hold_time = c.hold_time;
    int got = 0;
    for (int i = 0; i < 7; ++i) got = Autorange(Sample(5, kOver));
    EXPECT_EQ(got, c.count);
  }
}

// In galvanostat mode the range scales the applied current: no change.
TEST_F(StreamingAutorange, NeverInGalvanostatMode) {
  ASSERT_EQ(driver_.Call<int>("PstatSetCtrlMode", board_, 0), 0);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(Autorange(Sample(5, kOver)), 0);
  EXPECT_EQ(state_.last_direction, pstat::kNoChange);
}

// A signal crossing zero: the spread is the wider side about the mean
// (3e-8 A here), not a difference of magnitudes (which gives 1e-8 A).
TEST_F(StreamingAutorange, OffsetGainBlock) {
  const double currents[] = {3e-8, 3e-8, 3e-8, -1e-8};
  const double volts[] = {0.1, 0.2, 0.3, 0.4};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(OffsetGain(Sample(5, currents[i], volts[i])), 0);
    EXPECT_EQ(state_.result.fresh, 0);
  }
  EXPECT_EQ(OffsetGain(Sample(5, currents[3], volts[3])), 2);
  const pstat::OffsetGainResult& r = state_.result;
  EXPECT_EQ(r.fresh, 1);
  EXPECT_NEAR(r.current_mean, IEConvert(5, 2e-8), 1e-6);
  EXPECT_NEAR(r.current_spread, IEConvert(5, 3e-8), 1e-6);
  EXPECT_NEAR(r.voltage_mean, 0.25, 1e-6);
  EXPECT_NEAR(r.voltage_spread, 0.15, 1e-6);
  EXPECT_EQ(r.rate, 1000);
  EXPECT_EQ(state_.count, 0) << "the block starts anew";
}

// The block during which a range change was asked for converts on the
// range it goes to; later blocks carry their own range.
TEST_F(StreamingAutorange, ChangeDirectionAppliesToOneBlock) {
  state_.hold_time = 0.01;
  for (int i = 0; i < 7; ++i) Autorange(Sample(5, kOver));
  ASSERT_EQ(state_.last_direction, pstat::kRangeUp);
  int held = 0;
  for (int i = 0; i < 4; ++i) held = OffsetGain(Sample(5, 1e-7));
  EXPECT_EQ(held, 12);
  EXPECT_NEAR(state_.result.current_mean, IEConvert(6, 1e-7), 1e-6);
  for (int i = 0; i < 4; ++i) OffsetGain(Sample(6, 1e-7));
  EXPECT_NEAR(state_.result.current_mean, IEConvert(6, 1e-7), 1e-6);
}

}  // namespace
}  // namespace tvx::test
