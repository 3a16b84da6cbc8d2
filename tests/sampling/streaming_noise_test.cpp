// The streaming noise acquisition (mode 17) against a resistor: the output
// follows the state block's value table and its end mode, the records obey
// Ohm's law, and the handler's requests change the board once and are
// covered by a hold-off whose records carry the recent means.
#include <algorithm>
#include <atomic>
#include <chrono>

#include "tarvix/acq_blocks.h"
#include "tarvix/locked_memory.h"
#include "tests/sampling/sampling_fixture.h"

namespace tvx::test {
namespace {

constexpr double kOhms = 1000.0;
constexpr double kPeriod = 0.1;
constexpr int kMode = 17;
constexpr uint32_t kRecordSize = 32;
constexpr uint32_t kManyPasses = 1000;

// What a handler posts.
struct Request {
  int ie_step = TVX_NOISE_IE_KEEP;
  bool offset_gain = false;
  uint32_t holdoff = 0;
  double ie_mean = 0, ie_spread = 0, v_mean = 0, v_spread = 0;
};

class StreamingNoise : public SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.resistance = kOhms;
    StartOn(cell);
  }
  void StartOn(sim::CellConfig cell, sim::BoardConfig board = IsaBoard(32)) {
    Start(cell, board);
    Op<double>("PstatSetTimer", kPeriod);
    Op<int>("PstatSetIERangeMode", 0);
    Op<int>("PstatSetIERange", Op<int>("PstatTestIERange", 0.6 / kOhms));
    Level(0.0);
  }
  void TearDown() override {
    if (board_) Op<int>("PstatSetAcqCtrl", static_cast<void*>(nullptr));
    if (block_) SystemFreeLocked(block_);
    SamplingFixture::TearDown();
  }

  // The output before a run: each run's first record measures it.
  void Level(double volts) {
    Op<double>("PstatSetBias", volts);
    Op<double>("PstatSetScan", 0.0);
    driver_.Fn<void (*)(Board)>("PstatLatchDacs")(board_);
  }

  // A block reset for a run and bound, as the handler prepares it.
  TvxNoiseBlock* Block(const std::vector<float>& values, int end_mode = TVX_NOISE_END_REPEAT,
                       uint32_t end_count = 1) {
    if (!block_) block_ = static_cast<TvxNoiseBlock*>(SystemAllocLocked(sizeof(TvxNoiseBlock)));
    EXPECT_NE(block_, nullptr);
    std::memset(block_, 0, sizeof *block_);
    block_->size = sizeof *block_;
    block_->count = uint32_t(values.size());
    std::copy(values.begin(), values.end(), block_->values);
    block_->end_mode = end_mode;
    block_->end_count = end_count;
    EXPECT_EQ(Op<int>("PstatSetAcqCtrl", static_cast<void*>(block_)), 1);
    return block_;
  }

  void Post(TvxNoiseBlock* b, const Request& r) {
    b->ie_step = r.ie_step;
    b->offset_gain = r.offset_gain;
    b->holdoff_length = r.holdoff;
    b->ie_mean = r.ie_mean;
    b->ie_spread = r.ie_spread;
    b->v_mean = r.v_mean;
    b->v_spread = r.v_spread;
    std::atomic_ref<uint32_t>(b->request).store(1, std::memory_order_release);
  }

  // n ticks, one at a time; the records they queued.
  std::vector<Raw> Ticks(Queue* q, int n) {
    for (int k = 0; k < n; ++k) Strobe();
    std::vector<Raw> got;
    while (void* slot = QueueStartDeque(q)) {
      auto* bytes = static_cast<uint8_t*>(slot);
      got.push_back({std::vector<uint8_t>(bytes, bytes + q->record_size)});
      QueueEndDeque(q);
    }
    return got;
  }

  // Whether the reader was told of a last record within the limit.
  bool LastMarked(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      plat::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20);
      MSG m;
      while (plat::PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        if (m.message == TVX_QUEUE_MESSAGE && m.wParam == QUEUE_STATUS_LAST) return true;
    }
    return false;
  }

  double CurrentTolerance(const Raw& r) {
    return 2 * driver_.Call<double>("PstatIEResolution", board_, r.IchRange(), r.IeRange());
  }
  double VoltageTolerance(const Raw& r) { return 2 * driver_.Call<double>("PstatVchResolution", board_, r.VchRange()); }
  double CellCurrent(double volts) { return -Record(board_)->shared.settings.sign_factor * volts / kOhms; }
  // A record of a measured tick on the resistor.
  void ExpectOhm(const Raw& r, double volts) {
    EXPECT_NEAR(r.F(20), volts, VoltageTolerance(r));
    EXPECT_NEAR(r.F(16), CellCurrent(volts), CurrentTolerance(r));
  }

  PstatShared& Shared() { return Record(board_)->shared; }

  TvxNoiseBlock* block_ = nullptr;
};

// The bias DAC takes each value to its nearest step and the scan DAC the
// rest, both put out at once: the next tick measures the value, on levels
// beyond the scan range and between bias steps alike.
TEST_F(StreamingNoise, EachValueIsSplitLatchedAndMeasuredAtTheNextTick) {
  const std::vector<float> values = {0.1f, -0.25f, 0.123456f, 2.5f, -1.00013f, 0.0f};
  Op<int>("PstatSetIERange", Op<int>("PstatTestIERange", 2.6 / kOhms));
  Block(values);
  Queue* q = NewQueue(kRecordSize, 16);
  ASSERT_TRUE(Begin(q, kMode, nullptr, false));
  const PstatShared& p = Shared();
  const double bias_step = p.settings.bias_res;
  const double scan_step = p.settings.scan_res[p.settings.scan_range];
  std::vector<Raw> got;
  for (float v : values) {
    SCOPED_TRACE(v);
    std::vector<Raw> one = Ticks(q, 1);
    ASSERT_EQ(one.size(), 1u);
    got.push_back(one[0]);
    EXPECT_EQ(p.bias_code, int(std::nearbyint(v / bias_step)));
    EXPECT_LE(std::fabs(p.scan), bias_step / 2 + scan_step);
    EXPECT_NEAR(p.bias + p.scan, v, scan_step / 2 + 1e-9);
    EXPECT_EQ(p.applied_bias, p.bias) << "latched at once";
    EXPECT_EQ(p.applied_scan, p.scan);
  }
  std::vector<Raw> end = Ticks(q, 1);
  ASSERT_EQ(end.size(), 1u) << "the tick that finds the table done makes the last record";
  got.push_back(end[0]);
  EXPECT_FALSE(TimerRunning());

  EXPECT_NEAR(got[0].Sig(), 0.0, 1e-6) << "the level before the run";
  for (size_t k = 0; k < got.size(); ++k) {
    SCOPED_TRACE(k);
    const Raw& r = got[k];
    EXPECT_EQ(r.Index(), got[0].Index() + k);
    EXPECT_NEAR(r.T(), (r.Index() + 1) * p.settings.timer_period, 1e-4);
    if (k > 0) {
      EXPECT_NEAR(r.Sig(), values[k - 1], scan_step);
    }
    ExpectOhm(r, r.Sig());
    EXPECT_EQ(r.F(24), 0.0f) << "no current interrupt";
    EXPECT_EQ(r.At<uint32_t>(28), 0u) << "not written";
  }
}

// Each end mode: the values put out after the table, how many records the
// run makes and whether it ends with a last record. A table of n values
// put out m times in all makes m + 1 records: the first measures the
// level the run started on.
TEST_F(StreamingNoise, EndModesDecideWhatFollowsTheTable) {
  const std::vector<float> table = {0.1f, 0.2f, 0.3f};
  struct Case {
    const char* name;
    int end_mode;
    uint32_t end_count;
    std::vector<float> table;
    std::vector<float> out;  // every value put out, in order
    bool ends;
  } cases[] = {
      {"one pass", TVX_NOISE_END_REPEAT, 1, table, {0.1f, 0.2f, 0.3f}, true},
      {"a count of 0 is one pass", TVX_NOISE_END_REPEAT, 0, table, {0.1f, 0.2f, 0.3f}, true},
      {"three passes", TVX_NOISE_END_REPEAT, 3, table, {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f}, true},
      {"count down on the last value", TVX_NOISE_END_COUNTDOWN, 2, table, {0.1f, 0.2f, 0.3f, 0.3f, 0.3f}, true},
      {"count down at 0 V", TVX_NOISE_END_ZERO, 3, table, {0.1f, 0.2f, 0.3f, 0.0f, 0.0f, 0.0f}, true},
      {"count down of 0 ticks", TVX_NOISE_END_ZERO, 0, table, {0.1f, 0.2f, 0.3f}, true},
      {"an unknown end mode ends with the table", 7, 5, table, {0.1f, 0.2f, 0.3f}, true},
      {"an empty table ends at once", TVX_NOISE_END_HOLD, 0, {}, {}, true},
      {"hold", TVX_NOISE_END_HOLD, 0, table, {0.1f, 0.2f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Level(-0.05);
    Block(c.table, c.end_mode, c.end_count);
    Queue* q = NewQueue(kRecordSize, 256);
    ASSERT_TRUE(Begin(q, kMode, nullptr));
    // A held run goes on until it is stopped: take as many as the case shows.
    std::vector<Raw> got = Drain(q, c.ends ? 100000 : c.out.size() + 1);
    if (c.ends) {
      EXPECT_EQ(got.size(), c.out.size() + 1);
      EXPECT_TRUE(LastMarked(kWaitLimit));
    } else {
      ASSERT_GE(got.size(), c.out.size() + 1);
      got.resize(c.out.size() + 1);
      EXPECT_FALSE(LastMarked(std::chrono::milliseconds(200)));
    }
    EXPECT_FALSE(TimerRunning());
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(got[k].Sig(), k == 0 ? -0.05 : c.out[k - 1], 1e-4);
      ExpectOhm(got[k], got[k].Sig());
    }
  }
}

// Potentiostat mode converts the current twice and the potential once;
// galvanostat mode the current once and the potential twice, the table
// then setting the current through the IE resistor.
TEST_F(StreamingNoise, RecordsObeyOhmsLawInEitherControlMode) {
  struct Case {
    int ctrl_mode;
    std::vector<double> amps;  // the cell currents the table asks for
  } cases[] = {
      {1, {1e-4, 3e-4, -2e-4, 5e-4, 0.0}},
      {0, {1e-4, 3e-4, -2e-4, 5e-4, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "control mode " << c.ctrl_mode);
    Op<int>("PstatSetAcqMode", 0);  // the routine is chosen with the mode
    ASSERT_EQ(Op<int>("PstatSetCtrlMode", c.ctrl_mode), c.ctrl_mode);
    Op<int>("PstatSetIERange", Op<int>("PstatTestIERange", 0.6 / kOhms));
    int range = Op<int>("PstatIERange");
    double volts_per_amp = c.ctrl_mode == 1 ? kOhms : 1 / std::fabs(Op<double>("PstatGstatRatio", range));
    std::vector<float> table;
    for (double a : c.amps) table.push_back(float(a * volts_per_amp));
    Block(table);
    std::vector<Raw> got = Acquire(kMode, nullptr, kRecordSize);
    ASSERT_EQ(got.size(), table.size() + 1);
    for (size_t k = 1; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      const Raw& r = got[k];
      EXPECT_EQ(r.IeRange(), range);
      EXPECT_NEAR(std::fabs(r.F(16)), std::fabs(c.amps[k - 1]), CurrentTolerance(r) + 1e-3 * std::fabs(c.amps[k - 1]));
      EXPECT_NEAR(r.F(16), CellCurrent(r.F(20)), CurrentTolerance(r) + VoltageTolerance(r) / kOhms);
    }
  }
}

// A request is carried out at the next tick, once: the IE range moves one
// step and the hold-off starts. Hold-off records carry the means of the ten
// latest values measured outside a hold-off; a request that changes
// nothing starts none.
TEST_F(StreamingNoise, RangeStepRequestsAreCoveredByAHoldOff) {
  std::vector<float> ramp;
  for (int k = 0; k < 10; ++k) ramp.push_back(0.1f + 0.02f * k);
  TvxNoiseBlock* b = Block(ramp, TVX_NOISE_END_REPEAT, kManyPasses);
  Queue* q = NewQueue(kRecordSize, 64);
  ASSERT_TRUE(Begin(q, kMode, nullptr, false));
  const int start = Shared().ie_range;
  std::vector<Raw> outside = Ticks(q, 12);
  ASSERT_EQ(outside.size(), 12u);
  for (const Raw& r : outside) ExpectOhm(r, r.Sig());

  struct Case {
    const char* name;
    Request request;
    int range_after;
    int held;  // records carrying the means
  } cases[] = {
      {"up", {TVX_NOISE_IE_UP, false, 3}, start + 1, 3},
      {"down", {TVX_NOISE_IE_DOWN, false, 2}, start, 2},
      {"nothing to do", {TVX_NOISE_IE_KEEP, false, 5}, start, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = Shared().ie_range;
    Post(b, c.request);
    std::vector<Raw> got = Ticks(q, 6);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(b->request, 0u);
    EXPECT_EQ(Shared().ie_range, c.range_after);
    if (c.held == 0) {
      EXPECT_EQ(b->holdoff_length, 0u);
    }
    // The means of the last ten records taken outside a hold-off.
    double i = 0, vf = 0;
    for (size_t k = outside.size() - 10; k < outside.size(); ++k) {
      i += outside[k].F(16);
      vf += outside[k].F(20);
    }
    for (size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      const Raw& r = got[k];
      // The request's tick converted before the change.
      EXPECT_EQ(r.IeRange(), k == 0 ? before : c.range_after);
      if (int(k) < c.held) {
        EXPECT_NEAR(r.F(16), i / 10, 1e-9);
        EXPECT_NEAR(r.F(20), vf / 10, 1e-6);
      } else {
        ExpectOhm(r, r.Sig());
        outside.push_back(r);
      }
    }
  }
}

// Offset-gain re-centres both channels on the means the handler found and
// puts each on the range its spread needs; the conversions follow, so the
// records still obey Ohm's law on ranges the uncentred signal would
// overflow. The library sees the offsets the routine set. The same request
// again changes nothing and holds nothing off.
TEST_F(StreamingNoise, OffsetGainRecentresTheChannels) {
  constexpr double kVolts = 0.3;
  ASSERT_EQ(Op<int>("PstatSetIchOffsetEnable", 1), 1);
  ASSERT_EQ(Op<int>("PstatSetVchOffsetEnable", 1), 1);
  TvxNoiseBlock* b = Block({float(kVolts)}, TVX_NOISE_END_HOLD);
  Queue* q = NewQueue(kRecordSize, 64);
  ASSERT_TRUE(Begin(q, kMode, nullptr, false));
  std::vector<Raw> got = Ticks(q, 11);
  ASSERT_EQ(got.size(), 11u);
  double amps = 0;
  for (size_t k = 1; k < got.size(); ++k) amps += got[k].F(16) / (got.size() - 1);
  Request r{TVX_NOISE_IE_KEEP, true, 3};
  r.ie_mean = Op<double>("PstatIEConvert", Shared().ie_range, amps);
  r.ie_spread = 0.01;
  r.v_mean = kVolts;
  r.v_spread = 0.01;

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "re-centre" : "again");
    Post(b, r);
    got = Ticks(q, 8);
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(b->request, 0u);
    EXPECT_EQ(Shared().ich_range, 0);
    EXPECT_EQ(Shared().vch_range, 0);
    EXPECT_NEAR(Shared().vch_offset, kVolts, Shared().settings.voffset_res);
    EXPECT_NEAR(Shared().ich_offset, r.ie_mean, Shared().settings.ioffset_res);
    EXPECT_EQ(Op<double>("PstatVchOffset"), Shared().vch_offset);
    EXPECT_EQ(Op<double>("PstatIchOffset"), Shared().ich_offset);
    int held = round == 0 ? 3 : 0;
    for (size_t k = held; k < got.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(got[k].VchRange(), 0);
      EXPECT_EQ(got[k].IchRange(), 0);
      ExpectOhm(got[k], kVolts);
    }
  }
}

// The fixed-channel flag: a request puts the current channel at offset 0 on
// range 2, and the voltage channel is not autoranged; without it the small
// potential walks the voltage range down.
TEST_F(StreamingNoise, FixedChannelHoldsTheCurrentChannelAndTheVoltageRange) {
  ASSERT_EQ(Op<int>("PstatSetIchOffsetEnable", 1), 1);
  ASSERT_EQ(Op<int>("PstatSetVchRangeMode", 1), 1);
  struct Case {
    bool fixed;
    int ich_range_after;
    bool vch_stays;
  } cases[] = {{true, 2, true}, {false, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixed ? "fixed" : "free");
    Op<int>("PstatSetIchRange", 1);
    double offset = Op<double>("PstatSetIchOffset", 0.05);
    ASSERT_NEAR(offset, 0.05, Shared().settings.ioffset_res);
    Op<int>("PstatSetVchRange", 3);
    TvxNoiseBlock* b = Block({0.02f}, TVX_NOISE_END_HOLD);
    b->fixed_channel = c.fixed;
    Post(b, Request{});
    Queue* q = NewQueue(kRecordSize, 64);
    ASSERT_TRUE(Begin(q, kMode, nullptr, false));
    std::vector<Raw> got = Ticks(q, 5);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_NEAR(Shared().ich_offset, c.fixed ? 0.0 : offset, 1e-12);
    EXPECT_EQ(Shared().ich_range, c.ich_range_after);
    if (c.vch_stays)
      EXPECT_EQ(Shared().vch_range, 3);
    else
      EXPECT_LT(Shared().vch_range, 3);
    for (size_t k = 1; k < got.size(); ++k) ExpectOhm(got[k], 0.02);
    Op<int>("PstatSetAcqMode", 0);
  }
}

// In galvanostat mode the IE range and the current channel set the applied
// current: a request steps neither, and so holds nothing off.
TEST_F(StreamingNoise, GalvanostatRequestsLeaveTheCurrentAlone) {
  ASSERT_EQ(Op<int>("PstatSetCtrlMode", 0), 0);
  Op<int>("PstatSetIchRange", 1);
  const int range = Op<int>("PstatIERange");
  TvxNoiseBlock* b = Block({0.1f}, TVX_NOISE_END_HOLD);
  b->fixed_channel = 1;
  Queue* q = NewQueue(kRecordSize, 64);
  ASSERT_TRUE(Begin(q, kMode, nullptr, false));
  Ticks(q, 2);
  Post(b, Request{TVX_NOISE_IE_UP, false, 4});
  std::vector<Raw> got = Ticks(q, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(b->request, 0u);
  EXPECT_EQ(Shared().ie_range, range);
  EXPECT_EQ(Shared().ich_range, 1);
  EXPECT_EQ(b->holdoff_length, 0u);
  EXPECT_EQ(b->holdoff, 0u);
}

// Without a block of its own bound and held, the routine makes no record
// and the board goes on acknowledging its ticks.
TEST_F(StreamingNoise, MissingOrForeignBlockMakesNoRecord) {
  struct Case {
    const char* name;
    size_t bytes;  // 0: nothing bound
    bool tagged;
    bool released;
  } cases[] = {
      {"none bound", 0, false, false},
      {"another mode's block", sizeof(TvxEisBlock), false, false},
      {"no size word", sizeof(TvxNoiseBlock), false, false},
      {"released", sizeof(TvxNoiseBlock), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* block = nullptr;
    if (c.bytes) {
      block = SystemAllocLocked(c.bytes);
      ASSERT_NE(block, nullptr);
      if (c.tagged) {
        auto* b = static_cast<TvxNoiseBlock*>(block);
        b->size = sizeof *b;
        b->count = 1;
        b->end_mode = TVX_NOISE_END_HOLD;
      }
    }
    ASSERT_EQ(Op<int>("PstatSetAcqCtrl", block), 1);
    if (c.released) SystemFreeLocked(block);
    Queue* q = NewQueue(kRecordSize, 16);
    ASSERT_TRUE(Begin(q, kMode, nullptr, false));
    EXPECT_TRUE(Ticks(q, 3).empty());
    Op<int>("PstatSetAcqCtrl", static_cast<void*>(nullptr));
    if (block && !c.released) SystemFreeLocked(block);
  }
  // The same board records once a block is bound.
  Block({0.1f}, TVX_NOISE_END_HOLD);
  Queue* q = NewQueue(kRecordSize, 16);
  ASSERT_TRUE(Begin(q, kMode, nullptr, false));
  EXPECT_EQ(Ticks(q, 3).size(), 3u);
}

}  // namespace
}  // namespace tvx::test

namespace tvx::test {
namespace {

constexpr double kRu = 100.0;
constexpr double kRp = 1000.0;
constexpr double kC = 100e-6;
constexpr double kE = 0.5;

struct PfCase {
  int model;
  int convention;
};

void PrintTo(const PfCase& c, std::ostream* os) { *os << "model " << c.model << " convention " << c.convention; }

// Positive feedback compensates the drop in the working electrode's sign
// on every model and in both conventions, as the other time-domain modes
// do: Vf is the interface's potential, Vu the compensated drop.
class NoisePositiveFeedback : public StreamingNoise, public testing::WithParamInterface<PfCase> {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.kind = "parallel_rc";
    cell.ru = kRu;
    cell.resistance = kRp;
    cell.capacitance = kC;
    StartOn(cell, IsaBoard(GetParam().model));
    Op<int>("PstatSetIERange", Op<int>("PstatTestIERange", kE / kRp));
  }
};

TEST_P(NoisePositiveFeedback, LeavesTheInterfaceAtTheSetPotential) {
  const int convention = GetParam().convention;
  ASSERT_EQ(Op<int>("PstatSetConvention", convention), convention);
  double rpf = Op<double>("PstatSetPosFeedResistance", 0.9 * kRu);
  ASSERT_EQ(Op<int>("PstatSetPosFeedEnable", 1), 1);
  Block({float(kE)}, TVX_NOISE_END_HOLD);
  std::vector<Raw> got = Acquire(kMode, nullptr, kRecordSize, 14);
  ASSERT_GE(got.size(), 14u);
  const double i = kE / (kRp + kRu - rpf);
  const double reported = convention == 0 ? i : -i;  // convention 0: anodic current positive
  // Six time constants of (Ru || Rp) C settle the interface.
  for (size_t k = 8; k < 14; ++k) {
    SCOPED_TRACE(k);
    const Raw& r = got[k];
    EXPECT_NEAR(r.F(16), reported, CurrentTolerance(r));
    EXPECT_NEAR(r.F(20), kE, VoltageTolerance(r) + rpf * CurrentTolerance(r));
    EXPECT_NEAR(r.F(24), r.F(16) * rpf, rpf * CurrentTolerance(r));
  }
}

INSTANTIATE_TEST_SUITE_P(Models, NoisePositiveFeedback,
                         testing::Values(PfCase{16, 0}, PfCase{16, 1}, PfCase{32, 0}, PfCase{32, 1}),
                         [](const testing::TestParamInfo<PfCase>& info) {
                           return "model" + std::to_string(info.param.model) + "_convention" +
                                  std::to_string(info.param.convention);
                         });

}  // namespace
}  // namespace tvx::test
