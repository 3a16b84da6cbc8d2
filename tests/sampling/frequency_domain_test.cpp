// The impedance modes average blocks of samples into points; mode 11 and
// the waveform mode put out their tables a code a tick.
#include "tarvix/acq_blocks.h"
#include "tarvix/locked_memory.h"
#include "tests/sampling/sampling_fixture.h"

namespace tvx::test {
namespace {

constexpr double kOhms = 1000.0;
constexpr double kVolts = 0.3;

class FrequencyDomain : public SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.resistance = kOhms;
    Start(cell);
    Op<int>("PstatSetIERangeMode", 0);
    Op<int>("PstatSetIERange", Op<int>("PstatTestIERange", kVolts / kOhms));
    Op<double>("PstatSetBias", kVolts);
    driver_.Fn<void (*)(Board)>("PstatLatchDacs")(board_);
  }
  void TearDown() override {
    if (board_) Op<int>("PstatSetAcqCtrl", static_cast<void*>(nullptr));
    if (block_) SystemFreeLocked(block_);
    SamplingFixture::TearDown();
  }
  template <class T>
  T* Block(size_t size = sizeof(T)) {
    block_ = SystemAllocLocked(size);
    EXPECT_NE(block_, nullptr);
    EXPECT_EQ(Op<int>("PstatSetAcqCtrl", block_), 1);
    return static_cast<T*>(block_);
  }
  void* block_ = nullptr;
};

// Four samples a point: a record after every fourth tick, the mean of its
// samples converted, no flag on a settled, unclipped signal.
TEST_F(FrequencyDomain, BoardSineModeAveragesFourSamplesAPoint) {
  auto* b = Block<TvxEisBlock>();
  b->samples = 4;
  b->settle = 8;
  Queue* q = NewQueue(64, 16);
  ASSERT_TRUE(Begin(q, 12, nullptr, false));
  for (int k = 0; k < 3; ++k) Strobe();
  EXPECT_FALSE(QueueHasData(q)) << "a point after the fourth sample only";
  for (int k = 0; k < 5; ++k) Strobe();
  std::vector<Raw> got = Drain(q);
  ASSERT_EQ(got.size(), 2u);
  const PstatShared& p = Record(board_)->shared;
  const double sign = -p.settings.sign_factor;
  // The record has no ranges: those of the board, which stayed put. A
  // truncated mean is off by less than a count.
  double volts = 3 * driver_.Call<double>("PstatVchResolution", board_, p.vch_range);
  double amps = 3 * driver_.Call<double>("PstatIEResolution", board_, p.ich_range, p.ie_range);
  for (const Raw& r : got) {
    EXPECT_EQ(r.At<uint16_t>(4), 0u);
    EXPECT_NEAR(r.F(16), kVolts, volts);
    EXPECT_NEAR(r.F(12), sign * kVolts / kOhms, amps);
  }
  EXPECT_EQ(b->count, 0u);
  EXPECT_EQ(b->queue_full, 0u);
}

// Mode 11 writes each point's linear piece, start + count x slope / N, and
// moves to the next point after N samples, wrapping at the table's end.
TEST_F(FrequencyDomain, TableModePutsOutEachPointsPiece) {
  auto* b = Block<TvxEisBlock>();
  b->samples = 4;
  b->points = 2;
  b->table[0] = {1000, 400};
  b->table[1] = {-2000, -100};
  Queue* q = NewQueue(64, 16);
  ASSERT_TRUE(Begin(q, 11, nullptr, false));
  const int16_t expected[] = {1000, 1100, 1200, 1300, -2000, -2025, -2050, -2075, 1000};
  for (int16_t code : expected) {
    Strobe();
    EXPECT_EQ(int16_t(Hardware()->LastWritten(2)), code);
  }
  EXPECT_EQ(Drain(q).size(), 2u);
}

// Mode 22 puts out its table a code a tick, wrapping at its length, and
// records every sample.
TEST_F(FrequencyDomain, WaveformModeStepsThroughItsTable) {
  auto* w = Block<TvxWaveBlock>(sizeof(TvxWaveBlock) + 4 * sizeof(int16_t));
  w->length = 3;
  int16_t* codes = TvxWaveCodes(w);
  codes[0] = 100;
  codes[1] = 200;
  codes[2] = 300;
  Queue* q = NewQueue(24, 16);
  ASSERT_TRUE(Begin(q, 22, nullptr, false));
  for (int16_t code : {100, 200, 300, 100}) {
    Strobe();
    EXPECT_EQ(int16_t(Hardware()->LastWritten(2)), code);
  }
  std::vector<Raw> got = Drain(q);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].At<uint32_t>(8), 0x3Fu);  // idle status, bit 5 inverted
}

}  // namespace
}  // namespace tvx::test
