// Ten million records (one million under the sanitizers) through a small
// queue between two threads, both stalling at random: every record arrives
// once, in order, and neither side is left waiting.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/thread.h"
#include "platform/wait.h"
#include "tarvix/queue.h"
#include "tests/platform/test_window.h"

namespace tvx::data {
namespace {

#ifdef TVX_SANITIZED
constexpr uint64_t kRecords = 1'000'000;
#else
constexpr uint64_t kRecords = 10'000'000;
#endif
constexpr uint32_t kCapacity = 16;

// Sometimes yields, rarely sleeps a little: stalls that let the queue run
// full or empty, not waits for the other side.
void MaybeStall(std::minstd_rand& rng) {
  uint32_t r = rng() % 100000;
  if (r < 5) plat::Sleep(1);
  else if (r < 500) std::this_thread::yield();
}

struct Consumer {
  Queue* q = nullptr;
  uint64_t next = 0;      // the sequence number expected next
  uint64_t wrong = 0;     // records out of order or duplicated
  uint64_t wakeups = 0;
  bool ended = false;
  std::minstd_rand rng{7};

  void Drain() {
    while (void* slot = QueueStartDeque(q)) {
      uint64_t v;
      std::memcpy(&v, slot, sizeof v);
      if (v != next) ++wrong;
      next = v + 1;
      QueueEndDeque(q);
      MaybeStall(rng);
    }
  }
};

TEST(QueueStress, TenMillionRecordsThroughSixteenSlots) {
  Consumer consumer;
  plat::testing::LoopThread reader([&consumer](HWND w, UINT m, WPARAM status, LPARAM) -> std::optional<LRESULT> {
    if (m != TVX_QUEUE_MESSAGE) return std::nullopt;
    ++consumer.wakeups;
    consumer.Drain();
    if (status == QUEUE_STATUS_END) {
      consumer.ended = true;
      plat::DestroyWindow(w);  // ends the reader's thread
    }
    return 0;
  });
  Queue* q = QueueNew(sizeof(uint64_t), kCapacity, reader.window(), TVX_QUEUE_MESSAGE);
  ASSERT_NE(q, nullptr);
  consumer.q = q;  // before any message can arrive

  uint64_t refused = 0;
  plat::UniqueHandle producer(plat::CreateThread(
      [q, &refused]() -> DWORD {
        std::minstd_rand rng(11);
        for (uint64_t i = 0; i < kRecords; ++i) {
          void* slot;
          while (!(slot = QueueStartEnque(q))) {
            ++refused;
            std::this_thread::yield();
          }
          std::memcpy(slot, &i, sizeof i);
          QueueEndEnque(q);
          MaybeStall(rng);
        }
        QueueStatus(q, QUEUE_STATUS_END);
        return 0;
      },
      0, nullptr));
  ASSERT_EQ(plat::WaitForSingleObject(producer.get(), INFINITE), WAIT_OBJECT_0);
  ASSERT_EQ(plat::WaitForSingleObject(reader.handle(), INFINITE), WAIT_OBJECT_0);

  EXPECT_TRUE(consumer.ended);
  EXPECT_EQ(consumer.next, kRecords) << "every record arrived";
  EXPECT_EQ(consumer.wrong, 0u);
  EXPECT_EQ(QueueDropCount(q), refused);
  EXPECT_FALSE(QueueHasData(q));
  RecordProperty("wakeups", std::to_string(consumer.wakeups));
  QueueDelete(q);
}

}  // namespace
}  // namespace tvx::data
