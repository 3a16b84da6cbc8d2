// What a run binds to a board: its output queue (the drivers fill it, a
// forwarding thread turns their flags into the reader's messages), its
// acquisition control block, and its acquisition mode, which the driver
// may refuse.
#include <atomic>
#include <chrono>
#include <vector>

#include "platform/message_queue.h"
#include "platform/wait.h"
#include "tarvix/locked_memory.h"
#include "tarvix/queue.h"
#include "tests/platform/test_window.h"
#include "tests/pstat/pstat_fixture.h"

namespace tvx::test {
namespace {

struct Posted {
  WPARAM status;
  LPARAM queue;
  bool operator==(const Posted&) const = default;
};

class AcquisitionBinding : public PstatFixture {
 protected:
  void SetUp() override {
    PstatFixture::SetUp();
    reader_ = plat::UniqueWindow(plat::testing::CreateTestWindow(nullptr));
    Install({IsaBoard(32)});
    driver_ = Load(sim::Bus::kIsa);
    board_ = Ready(driver_, "P");
    ASSERT_NE(board_, nullptr);
  }
  // The owner unbinds before it deletes a queue.
  void TearDown() override {
    if (board_) driver_.Call<int>("PstatSetOutputQueue", board_, static_cast<void*>(nullptr));
    for (Queue* q : queues_) QueueDelete(q);
    reader_.reset();
    PstatFixture::TearDown();
  }

  Queue* NewQueue() {
    Queue* q = QueueNew(32, 8, reader_.get(), TVX_QUEUE_MESSAGE);
    EXPECT_NE(q, nullptr);
    queues_.push_back(q);
    return q;
  }
  int Bind(Queue* q) { return driver_.Call<int>("PstatSetOutputQueue", board_, static_cast<void*>(q)); }
  void* Bound() { return driver_.Call<void*>("PstatGetOutputQueue", board_); }
  uint64_t DriverQueue() { return Record(board_)->shared.queue; }

  // The queue messages of the test's thread, until n have come or the wait
  // limit passed.
  std::vector<Posted> AwaitMessages(size_t n) {
    std::vector<Posted> got;
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
      plat::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100);
      MSG m;
      while (plat::PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        if (m.message == TVX_QUEUE_MESSAGE) got.push_back({m.wParam, m.lParam});
    }
    return got;
  }

  plat::UniqueWindow reader_;
  Driver driver_;
  Board board_ = nullptr;
  std::vector<Queue*> queues_;
};

// The drivers' interrupt path raises the flags and wakes the forwarding
// thread through the event the binding referenced.
TEST_F(AcquisitionBinding, ForwardsTheDriversFlagsAsMessages) {
  Queue* q = NewQueue();
  q->ended = 1;  // left over from an earlier run
  ASSERT_EQ(Bind(q), 1);
  EXPECT_EQ(Bound(), q);
  EXPECT_EQ(DriverQueue(), SystemAddressOf(q));
  EXPECT_NE(q->wake_event, nullptr);
  EXPECT_NE(q->forwarder, nullptr);
  // The forwarding thread may be looking at the flags already.
  EXPECT_EQ(std::atomic_ref<uint32_t>(q->ended).load(), 0u) << "binding clears the flags";

  ASSERT_NE(QueueStartEnque(q), nullptr);
  QueueKernelEndEnque(q);
  QueueKernelRaise(q, QUEUE_STATUS_LAST);
  QueueKernelRaise(q, QUEUE_STATUS_END);
  drv::InstalledBoard(sim::Bus::kIsa, 0)->Tick();
  LPARAM self = reinterpret_cast<LPARAM>(q);
  EXPECT_EQ(AwaitMessages(3), (std::vector<Posted>{{QUEUE_STATUS_DATA, self},
                                                   {QUEUE_STATUS_LAST, self},
                                                   {QUEUE_STATUS_END, self}}));
}

// A new binding lets go of the old queue at once: its thread has ended
// and the queue can be bound again, here or elsewhere, or deleted.
TEST_F(AcquisitionBinding, RebindingAndUnbindingEndTheOldThread) {
  Queue* first = NewQueue();
  Queue* second = NewQueue();
  ASSERT_EQ(Bind(first), 1);
  ASSERT_EQ(Bind(second), 1);
  EXPECT_EQ(Bound(), second);
  EXPECT_EQ(DriverQueue(), SystemAddressOf(second));
  EXPECT_EQ(first->forwarder, nullptr);
  EXPECT_EQ(first->wake_event, nullptr);

  ASSERT_EQ(Bind(second), 1) << "the same queue again";
  EXPECT_NE(second->forwarder, nullptr);

  EXPECT_EQ(Bind(nullptr), 1);
  EXPECT_EQ(Bound(), nullptr);
  EXPECT_EQ(DriverQueue(), 0u);
  EXPECT_EQ(second->forwarder, nullptr);
  EXPECT_EQ(Bind(nullptr), 1) << "nothing bound";

  ASSERT_EQ(Bind(first), 1);
  EXPECT_EQ(Bound(), first);
}

// A queue whose wake event or thread cannot be had is not bound: the run
// must fail, not wait for messages that never come.
TEST_F(AcquisitionBinding, FailureToBindLeavesNothingBound) {
  Queue* held = NewQueue();
  ASSERT_TRUE(QueueBindKernel(held, [](void*, Queue*) { return 1; }, nullptr));  // another consumer's
  Queue* mine = NewQueue();
  ASSERT_EQ(Bind(mine), 1);
  EXPECT_EQ(Bind(held), 0);
  EXPECT_EQ(Bound(), nullptr);
  EXPECT_EQ(DriverQueue(), 0u);
  EXPECT_EQ(mine->forwarder, nullptr) << "the earlier queue was let go";
}

// Its forwarding thread must not outlive the record it reads.
TEST_F(AcquisitionBinding, ShutDownLetsTheQueueGo) {
  Queue* q = NewQueue();
  ASSERT_EQ(Bind(q), 1);
  ASSERT_EQ(driver_.Lifecycle().shut_down(board_), 1);
  EXPECT_EQ(Bound(), nullptr);
  EXPECT_EQ(q->forwarder, nullptr);
  EXPECT_EQ(q->wake_event, nullptr);
}

TEST_F(AcquisitionBinding, ControlBlockWithItsDriverAddress) {
  void* block = SystemAllocLocked(128);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(driver_.Call<int>("PstatSetAcqCtrl", board_, block), 1);
  EXPECT_EQ(driver_.Call<void*>("PstatAcqCtrl", board_), block);
  EXPECT_EQ(Record(board_)->shared.acq_ctrl, SystemAddressOf(block));
  EXPECT_EQ(driver_.Call<int>("PstatSetAcqCtrl", board_, static_cast<void*>(nullptr)), 1);
  EXPECT_EQ(driver_.Call<void*>("PstatAcqCtrl", board_), nullptr);
  EXPECT_EQ(Record(board_)->shared.acq_ctrl, 0u);
  SystemFreeLocked(block);
}

// The driver falls back to mode 0 for a mode it does not know or whose
// condition (control mode, positive feedback) fails: that is a failure
// with the driver's reason, never a run in mode 0.
TEST_F(AcquisitionBinding, RefusedModeIsAFailure) {
  struct Case {
    int ctrl_mode, pos_feed, request, result, mode;
    DWORD error;  // when refused
  } cases[] = {
      {1, 0, 6, 6, 6, 0},
      {1, 0, 2, -1, 0, 0xE000000D},  // galvanostat mode only
      {1, 0, 13, -1, 0, 0xE000000B},  // no such mode
      {1, 0, 0, 0, 0, 0},             // idle after a refusal is no failure
      {0, 0, 2, 2, 2, 0},
      {1, 1, 8, -1, 0, 0xE000000D},  // not with positive feedback
      {1, 1, 6, 6, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("control mode " + std::to_string(c.ctrl_mode) + ", feedback " + std::to_string(c.pos_feed) +
                 ", mode " + std::to_string(c.request));
    driver_.Call<int>("PstatSetPosFeedEnable", board_, c.pos_feed);
    ASSERT_EQ(driver_.Call<int>("PstatSetCtrlMode", board_, c.ctrl_mode), c.ctrl_mode);
    SetLastError(0);
    EXPECT_EQ(driver_.Call<int>("PstatSetAcqMode", board_, c.request), c.result);
    EXPECT_EQ(driver_.Call<int>("PstatAcqMode", board_), c.mode);
    if (c.result < 0) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  driver_.Call<int>("PstatSetPosFeedEnable", board_, 0);
}

}  // namespace
}  // namespace tvx::test
