/*
 * Tests the record queue one behaviour at a time: the layout of its block, the sizes it refuses,
 * how many records fit, order across wraps, the messages it posts to its reader, and the
 * forwarding thread of kernel-fed queues. The fixture makes each queue with a window of the test's
 * own thread as reader, so posted messages are collected synchronously by Messages() without a
 * message loop. Put and Drain wrap the start/end enqueue and dequeue pairs around one uint32
 * record. Kernel-fed tests bind a forwarding thread whose callback reads an atomic flag, so
 * clearing that flag tells the thread to stop.
 */
#include "tarvix/queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/message_queue.h"
#include "platform/thread.h"
#include "platform/wait.h"
#include "platform/window.h"
#include "tests/platform/test_window.h"
#include "tests/support/wait_until.h"

namespace tvx::data {
namespace {

using plat::testing::CreateTestWindow;

// One queue message as the reader gets it: wParam carries the status and lParam the queue's own
// pointer, which tests compare with Self().
struct Posted {
  WPARAM status;
  LPARAM queue;
  bool operator==(const Posted&) const = default;
};

// A queue whose reader is a window of the test's thread; Messages() takes
// the queue messages posted so far.
class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override { reader_ = plat::UniqueWindow(CreateTestWindow(nullptr)); }
  // q_ may be null here, since some tests never make a queue; tests that delete their queue
  // themselves set q_ to null so it is not deleted a second time.
  void TearDown() override { QueueDelete(q_); }

  Queue* Make(uint32_t size, uint32_t capacity) {
    q_ = QueueNew(size, capacity, reader_.get(), TVX_QUEUE_MESSAGE);
    return q_;
  }
  // PM_REMOVE empties the thread's whole message queue, so any other message posted meanwhile is
  // discarded rather than kept for later.
  std::vector<Posted> Messages() {
    std::vector<Posted> out;
    MSG m;
    while (plat::PeekMessage(&m, 0, 0, 0, PM_REMOVE))
      if (m.message == TVX_QUEUE_MESSAGE) out.push_back({m.wParam, m.lParam});
    return out;
  }
  // A null slot from QueueStartEnque means the queue is full, and nothing is written; only the
  // first 4 bytes of the record are filled.
  bool Put(uint32_t value) {
    void* slot = QueueStartEnque(q_);
    if (!slot) return false;
    std::memcpy(slot, &value, sizeof value);
    QueueEndEnque(q_);
    return true;
  }
  std::vector<uint32_t> Drain() {
    std::vector<uint32_t> out;
    // Stops at the first null slot; each record is released with QueueEndDeque before the next is
    // taken.
    while (void* slot = QueueStartDeque(q_)) {
      uint32_t v;
      std::memcpy(&v, slot, sizeof v);
      out.push_back(v);
      QueueEndDeque(q_);
    }
    return out;
  }
  LPARAM Self() const { return reinterpret_cast<LPARAM>(q_); }

  plat::UniqueWindow reader_;
  Queue* q_ = nullptr;
};

// The header takes 64 bytes and slot n starts at 64 + n × record_size, so slot 3 of 36-byte
// records sits 64 + 108 = 172 bytes into the block.
TEST_F(QueueTest, BlockIsLaidOutAsTheDriversExpect) {
  ASSERT_NE(Make(36, 4), nullptr);
  EXPECT_EQ(q_->reader, reader_.get());
  EXPECT_EQ(q_->message, uint32_t(TVX_QUEUE_MESSAGE));
  EXPECT_EQ(q_->capacity, 4u);
  EXPECT_EQ(q_->record_size, 36u);
  EXPECT_EQ(q_->read_index | q_->write_index | q_->notified | q_->dropped, 0u);
  EXPECT_EQ(QueueSlot(q_, 3), reinterpret_cast<char*>(q_) + 64 + 3 * 36);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(QueueSlot(q_, 0)) % 64, 0u) << "records start on a cache line";
}

TEST_F(QueueTest, RefusesSizesItCannotHold) {
  struct Case {
    uint32_t size, capacity;
  };
  // Zero size, zero capacity, 0x10000 × 0x10000 (whose product is 2^32 and does not fit in 32
  // bits), and a size just below 2^32: every case must return null.
  const Case cases[] = {{0, 4}, {4, 0}, {0x10000, 0x10000}, {0xFFFFFFFFu, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << "x" << c.capacity);
    EXPECT_EQ(QueueNew(c.size, c.capacity, 0, 0), nullptr);
  }
}

// One slot stays empty, so capacity 4 holds three records; each refused start adds one to the drop
// count, two here.
TEST_F(QueueTest, CapacityFourHoldsThreeAndCountsWhatItRefuses) {
  Make(4, 4);
  for (uint32_t i = 0; i < 3; ++i) ASSERT_TRUE(Put(i));
  EXPECT_FALSE(Put(3));
  EXPECT_FALSE(Put(3));
  EXPECT_EQ(QueueDropCount(q_), 2u);
  EXPECT_TRUE(QueueHasData(q_));
  // Taking out record 0 frees one slot, so 3 fits and Drain returns 1, 2, 3.
  ASSERT_NE(QueueStartDeque(q_), nullptr);
  QueueEndDeque(q_);
  EXPECT_TRUE(Put(3)) << "room again after one dequeue";
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_FALSE(QueueHasData(q_));
}

TEST_F(QueueTest, KeepsOrderAcrossManyWraps) {
  // Capacity 3 holds two records per round, so 100 rounds put 200 records through three slots and
  // wrap both indices many times.
  Make(4, 3);
  uint32_t next_in = 0, next_out = 0;
  for (int round = 0; round < 100; ++round) {
    while (Put(next_in)) ++next_in;
    for (uint32_t v : Drain()) ASSERT_EQ(v, next_out++);
  }
  EXPECT_EQ(next_in, 200u);
  EXPECT_EQ(next_out, 200u);
}

// The first record of a batch posts one DATA message; later records post nothing while it is
// outstanding, and only draining to empty lets the next record post again.
TEST_F(QueueTest, OneDataReadyMessagePerBatch) {
  Make(4, 16);
  for (uint32_t i = 0; i < 5; ++i) Put(i);
  EXPECT_EQ(Messages(), (std::vector<Posted>{{QUEUE_STATUS_DATA, Self()}}));
  Put(5);
  EXPECT_TRUE(Messages().empty()) << "a message is still outstanding";
  EXPECT_EQ(Drain().size(), 6u);
  Put(6);
  Put(7);
  EXPECT_EQ(Messages(), (std::vector<Posted>{{QUEUE_STATUS_DATA, Self()}})) << "draining re-arms it";
  // A reader that stops before the queue is empty is not woken again.
  QueueStartDeque(q_);
  QueueEndDeque(q_);
  Put(8);
  EXPECT_TRUE(Messages().empty());
}

// A true flag posts LAST ahead of DATA; the second time only LAST comes because DATA is still
// outstanding, and with a false flag nothing is posted.
TEST_F(QueueTest, LastRecordsPostFiveBeforeTheDataReadyMessage) {
  Make(4, 16);
  QueueStartEnque(q_);
  QueueEndEnqueEx(q_, 1);
  EXPECT_EQ(Messages(), (std::vector<Posted>{{QUEUE_STATUS_LAST, Self()}, {QUEUE_STATUS_DATA, Self()}}));
  QueueStartEnque(q_);
  QueueEndEnqueEx(q_, 1);
  EXPECT_EQ(Messages(), (std::vector<Posted>{{QUEUE_STATUS_LAST, Self()}})) << "data-ready still outstanding";
  QueueStartEnque(q_);
  QueueEndEnqueEx(q_, 0);
  EXPECT_TRUE(Messages().empty());
}

// With no reader (null window) or a null queue, no status and no data message is posted.
TEST_F(QueueTest, StatusGoesOnlyToAReader) {
  Make(4, 4);
  QueueStatus(q_, QUEUE_STATUS_END);
  EXPECT_EQ(Messages(), (std::vector<Posted>{{QUEUE_STATUS_END, Self()}}));
  QueueSetReader(q_, 0);
  QueueStatus(q_, QUEUE_STATUS_END);
  Put(1);
  QueueStatus(nullptr, QUEUE_STATUS_END);
  EXPECT_TRUE(Messages().empty());
}

// The first message was taken but the queue never drained, so Put(2) posting at all shows that
// setting a reader lets the next record wake it.
TEST_F(QueueTest, NewReaderIsWokenByTheNextRecord) {
  Make(4, 16);
  Put(1);
  EXPECT_EQ(Messages().size(), 1u);
  plat::UniqueWindow other(CreateTestWindow(nullptr));
  QueueSetReader(q_, other.get());
  Put(2);
  MSG m;
  ASSERT_TRUE(plat::PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, other.get());
  EXPECT_EQ(m.wParam, WPARAM(QUEUE_STATUS_DATA));
}

// A post that fails (the reader is gone) must not leave the flag set, or no
// later record would ever wake a reader.
TEST_F(QueueTest, FailedPostRearmsTheFlag) {
  // The window is destroyed before the queue is made, so the post made by Put(1) fails.
  HWND gone = CreateTestWindow(nullptr);
  plat::DestroyWindow(gone);
  q_ = QueueNew(4, 16, gone, TVX_QUEUE_MESSAGE);
  Put(1);
  EXPECT_EQ(q_->notified, 0u);
  QueueSetReader(q_, reader_.get());
  Put(2);
  EXPECT_EQ(Messages().size(), 1u);
}

// ---- kernel-fed queues ----

class KernelFedQueue : public QueueTest {
 protected:
  // The forwarding thread's callback; its context is the fixture's atomic flag and it returns
  // whether the queue is still bound.
  static int StillBound(void* context, Queue*) { return static_cast<std::atomic<bool>*>(context)->load(); }
  // Waits until the test's thread has n queue messages (from the forwarding
  // thread) and takes them; fewer when they do not come in time.
  std::vector<Posted> AwaitMessages(size_t n) {
    std::vector<Posted> got;
    // Wakes on any incoming message or every 100 ms, and gives up at test::kWaitLimit.
    const auto deadline = std::chrono::steady_clock::now() + test::kWaitLimit;
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
      plat::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100);
      for (const Posted& p : Messages()) got.push_back(p);
    }
    return got;
  }
  std::atomic<bool> bound_{true};
};

TEST_F(KernelFedQueue, ForwardsTheFlagsInOrder) {
  Make(4, 16);
  // Binding creates the wake event and the forwarding thread, checked next.
  ASSERT_TRUE(QueueBindKernel(q_, StillBound, &bound_));
  ASSERT_NE(q_->wake_event, nullptr);
  ASSERT_NE(q_->forwarder, nullptr);
  QueueStartEnque(q_);
  // The kernel calls only set flags; nothing is posted until wake_event is signalled.
  QueueKernelEndEnque(q_);
  QueueKernelRaise(q_, QUEUE_STATUS_END);
  QueueKernelRaise(q_, QUEUE_STATUS_LAST);
  plat::SetEvent(q_->wake_event);  // the drivers' deferred call
  // The messages arrive as DATA, LAST, END even though END was raised before LAST.
  EXPECT_EQ(AwaitMessages(3), (std::vector<Posted>{{QUEUE_STATUS_DATA, Self()},
                                                   {QUEUE_STATUS_LAST, Self()},
                                                   {QUEUE_STATUS_END, Self()}}));
  EXPECT_EQ(q_->data_ready | q_->ended | q_->last_data, 0u);
  // More data while the first message is outstanding posts nothing more.
  QueueStartEnque(q_);
  QueueKernelEndEnque(q_);
  plat::SetEvent(q_->wake_event);
  QueueKernelRaise(q_, QUEUE_STATUS_END);
  plat::SetEvent(q_->wake_event);
  EXPECT_EQ(AwaitMessages(1), (std::vector<Posted>{{QUEUE_STATUS_END, Self()}}));
  EXPECT_EQ(Drain().size(), 2u);
}

TEST_F(KernelFedQueue, ThreadEndsWhenUnboundAndDeleteDoesNotWaitForIt) {
  Make(4, 16);
  ASSERT_TRUE(QueueBindKernel(q_, StillBound, &bound_));
  EXPECT_FALSE(QueueBindKernel(q_, StillBound, &bound_)) << "bound once";
  bound_ = false;
  plat::SetEvent(q_->wake_event);
  // The thread ends once a wake finds the callback returning false.
  EXPECT_EQ(plat::WaitForSingleObject(q_->forwarder, INFINITE), WAIT_OBJECT_0);
  QueueDelete(q_);
  q_ = nullptr;

  // Deleting a queue that is still bound ends its thread too.
  bound_ = true;
  Make(4, 16);
  ASSERT_TRUE(QueueBindKernel(q_, StillBound, &bound_));
  // Deleting while bound must also end the thread, without the test waiting on it.
  QueueDelete(q_);
  q_ = nullptr;
}

}  // namespace
}  // namespace tvx::data
