// One stage's filter against its definition: after every element that goes
// in, CB_FilterFnc gives the convolution of the last n inputs with the
// stage's coefficients, the range of the oldest and nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "tests/esa/chain_fixture.h"

namespace tvx::test {
namespace {

using namespace pstat::esa;

struct StageCase {
  const char* name;
  double rate, bandwidth;  // rate 0: a plain buffer of `taps` elements
  int32_t order;
  size_t stage;
  const float* w;
  size_t taps;
};

const StageCase kStages[] = {
    {"plain buffer, table 0", 0, 0, 0, 0, kStageTable0, 73},
    {"decimation 1, table 0", 1000, 500, 17, 0, kStageTable0, 73},
    {"decimation 8, table 0", 1000, 60, 17, 0, kStageTable0, 73},
    {"decimation 5, table 1", 1000, 100, 17, 0, kStageTable1, 73},
    {"decimation 10, table 2", 1000, 5, 17, 0, kStageTable2, 73},
    {"second stage of decimation 10", 1000, 5, 17, 1, kStageTable2, 73},
    {"second stage of decimation 1", 1000, 49, 17, 1, kStageTable0, 73},
    {"final of order 17", 1000, 60, 17, 1, kFinalTable0, 17},
    {"final of order 43", 1000, 60, 43, 1, kFinalTable1, 43},
    {"final of order 68", 1000, 5, 68, 2, kFinalTable2, 68},
};

// The stage of a case, alive as long as the holder.
struct StageHolder {
  explicit StageHolder(const StageCase& c) {
    if (c.rate == 0) {
      plain.reset(CircBufferCreate(sizeof(EsaElement), uint32_t(c.taps)));
      stage = plain.get();
    } else {
      chain = MakeChain(c.rate, c.bandwidth, c.order);
      stage = chain ? StageAt(*chain, c.stage) : nullptr;
    }
  }
  struct BufferDeleter {
    void operator()(CircBuffer* b) const { CB_Delete(b); }
  };
  std::unique_ptr<CircBuffer, BufferDeleter> plain;
  Chain chain;
  CircBuffer* stage = nullptr;
};

TEST(StageFilter, OutputIsTheConvolutionOfTheLastInputs) {
  unsigned seed = 1;
  for (const StageCase& c : kStages) {
    SCOPED_TRACE(c.name);
    StageHolder h(c);
    ASSERT_NE(h.stage, nullptr);
    ASSERT_EQ(CB_MaxLength(h.stage), c.taps);
    // Round the buffer several times, so that every start position is met.
    const std::vector<Sample> in = RandomInputs(3 * c.taps + 7, seed++);
    const std::vector<Sample> expected = ReferenceStage(in, c.w, c.taps, 1);
    size_t next = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      *static_cast<EsaElement*>(CB_Enque(h.stage)) = Element(in[i]);
      if (i + 1 < c.taps) continue;
      EsaElement out;
      std::memset(&out, 0xAB, sizeof out);
      ASSERT_EQ(CB_FilterFnc(&out, h.stage), &out);
      const Sample& e = expected.at(next++);
      ASSERT_EQ(e.input, i);
      EXPECT_NEAR(out.current, e.current, 1e-6) << "input " << i;
      EXPECT_NEAR(out.voltage, e.voltage, 1e-6) << "input " << i;
      EXPECT_EQ(out.range, e.range) << "input " << i;
      EsaElement bare{};
      bare.range = out.range;
      bare.current = out.current;
      bare.voltage = out.voltage;
      EXPECT_EQ(std::memcmp(&out, &bare, sizeof out), 0) << "other bytes, input " << i;
    }
    EXPECT_EQ(next, expected.size());
  }
}

// The stage's gain: identical elements come out scaled by the sum of its
// coefficients, zero pad included.
TEST(StageFilter, IdenticalElementsScaleByTheTableSum) {
  for (const StageCase& c : kStages) {
    SCOPED_TRACE(c.name);
    StageHolder h(c);
    ASSERT_NE(h.stage, nullptr);
    EsaElement e{};
    std::memset(&e, 0x5A, sizeof e);
    e.range = 3;
    e.current = 2.5f;
    e.voltage = -1.25f;
    for (size_t i = 0; i < c.taps; ++i) *static_cast<EsaElement*>(CB_Enque(h.stage)) = e;
    ASSERT_EQ(CB_StageFull(h.stage), 1);
    const size_t n = c.taps == 73 ? 73 : c.taps + 1;
    const double sum = std::accumulate(c.w, c.w + n, 0.0);
    EsaElement out;
    ASSERT_EQ(CB_FilterFnc(&out, h.stage), &out);
    EXPECT_NEAR(out.current, 2.5 * sum, 1e-6);
    EXPECT_NEAR(out.voltage, -1.25 * sum, 1e-6);
    EXPECT_EQ(out.range, 3);
  }
}

}  // namespace
}  // namespace tvx::test
