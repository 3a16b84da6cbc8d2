// The end of a run reaches the reader however full the device queue is,
// and a new run starts on an empty queue.
#include <algorithm>

#include "tests/sampling/sampling_fixture.h"

namespace tvx::test {
namespace {

class EndOfRun : public SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    Start(sim::CellConfig{});
  }
};

// Manual points do not wait for the reader: with nobody draining, a queue
// of three records drops the rest of the run, its last record included,
// and counts the drops; the end mark still comes.
TEST_F(EndOfRun, LastRecordDroppedOnAFullQueueStillEndsTheRun) {
  TvxSignal* s = Signal("ExpVconstNew", {Real(0.1f), Real(0.8f), Real(0.1f)});
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->npoints, 8u);
  Queue* q = NewQueue(36, 4);
  ASSERT_TRUE(Begin(q, 6, s, false));
  for (uint32_t k = 0; k < s->npoints; ++k) Strobe();
  std::vector<WPARAM> statuses = AwaitStatuses(2);
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), WPARAM(QUEUE_STATUS_LAST)), statuses.end());
  EXPECT_EQ(QueueDropCount(q), s->npoints - 3);
  std::vector<Raw> got = Drain(q);
  ASSERT_EQ(got.size(), 3u);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(got[k].Index(), k);
}

// Records a stopped run left in the queue never reach the next run's
// reader: binding the queue again empties it.
TEST_F(EndOfRun, NewRunStartsOnAnEmptyQueue) {
  Queue* q = NewQueue(36, 16);
  TvxSignal* first = Signal("ExpVconstNew", {Real(0.1f), Real(0.8f), Real(0.1f)});
  ASSERT_TRUE(Begin(q, 6, first, false));
  for (int k = 0; k < 4; ++k) Strobe();
  ASSERT_TRUE(QueueHasData(q));
  Op<int>("PstatSetAcqMode", 0);

  TvxSignal* second = Signal("ExpVconstNew", {Real(0.3f), Real(0.3f), Real(0.1f)});
  ASSERT_TRUE(Begin(q, 6, second));
  std::vector<Raw> got = Drain(q);
  ASSERT_EQ(got.size(), second->npoints);
  for (uint32_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].Index(), k);
    EXPECT_NEAR(got[k].Sig(), 0.3, 1e-4);
  }
}

}  // namespace
}  // namespace tvx::test
