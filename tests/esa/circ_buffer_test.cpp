// The circular buffer's bookkeeping: positions, count, size and slots as
// elements go in, at and past the capacity.
#include "tarvix/circ_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace tvx::test {
namespace {

struct BufferDeleter {
  void operator()(CircBuffer* b) const { CB_Delete(b); }
};
using Buffer = std::unique_ptr<CircBuffer, BufferDeleter>;

TEST(CircBuffer, PositionsAndCountAsElementsGoIn) {
  struct Case {
    const char* name;
    uint32_t element_size, capacity, enqueues;
    uint32_t count, write, full, size;
  } cases[] = {
      {"empty", 32, 4, 0, 0, 0, 0, 0},
      {"one element", 32, 4, 1, 1, 1, 0, 1},
      {"one short of full", 32, 4, 3, 3, 3, 0, 3},
      // The write position comes round to the read position.
      {"full", 32, 4, 4, 4, 0, 1, 4},
      {"one past full", 32, 4, 5, 4, 1, 1, 1},
      {"six into four", 32, 4, 6, 4, 2, 1, 2},
      {"capacity 1", 32, 1, 1, 1, 0, 1, 1},
      {"capacity 1, twice over", 32, 1, 2, 1, 0, 1, 1},
      {"odd element size", 3, 5, 12, 5, 2, 1, 2},
      {"a stage's size, three times round", 32, 73, 3 * 73 + 5, 73, 5, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer b(CircBufferCreate(c.element_size, c.capacity));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(CB_MaxLength(b.get()), c.capacity);
    for (uint32_t i = 0; i < c.enqueues; ++i) {
      // Each slot is the element at the write position, handed out in turn.
      uint32_t before = CB_Tail(b.get(), nullptr);
      EXPECT_EQ(before, i % c.capacity);
      EXPECT_EQ(CB_Enque(b.get()), CB_Deque(b.get(), before));
    }
    uint32_t count = 99;
    EXPECT_EQ(CB_Tail(b.get(), &count), c.write);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(CB_Length(b.get()), c.count);
    EXPECT_EQ(CB_StageFull(b.get()), int32_t(c.full));
    EXPECT_EQ(CB_Size(b.get()), c.size);
  }
}

// Every slot holds a whole element of its own: filling one leaves the
// others as they were.
TEST(CircBuffer, SlotsDoNotOverlap) {
  for (uint32_t size : {1u, 3u, 32u, 40u}) {
    SCOPED_TRACE(size);
    const uint32_t capacity = 7;
    Buffer b(CircBufferCreate(size, capacity));
    ASSERT_NE(b, nullptr);
    for (uint32_t i = 0; i < capacity; ++i) std::memset(CB_Enque(b.get()), int(i + 1), size);
    for (uint32_t i = 0; i < capacity; ++i) {
      std::vector<unsigned char> expected(size, static_cast<unsigned char>(i + 1));
      ASSERT_EQ(std::memcmp(CB_Deque(b.get(), i), expected.data(), size), 0) << "slot " << i;
    }
    // The first slot again, once the buffer has come round.
    EXPECT_EQ(CB_Enque(b.get()), CB_Deque(b.get(), 0));
  }
}

TEST(CircBuffer, ResetEmptiesAndKeepsTheCapacity) {
  Buffer b(CircBufferCreate(32, 4));
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 6; ++i) CB_Enque(b.get());
  EXPECT_EQ(CB_Reset(b.get()), 1);
  uint32_t count = 99;
  EXPECT_EQ(CB_Tail(b.get(), &count), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(CB_StageFull(b.get()), 0);
  EXPECT_EQ(CB_Size(b.get()), 0u);
  EXPECT_EQ(CB_MaxLength(b.get()), 4u);
  EXPECT_EQ(CB_Enque(b.get()), CB_Deque(b.get(), 0));
  EXPECT_EQ(CB_Length(b.get()), 1u);
}

TEST(CircBuffer, PlainBufferIsNoStage) {
  Buffer b(CircBufferCreate(32, 4));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(CB_OutputFreq(b.get()), 0u);
  EXPECT_EQ(CB_NextFilterStage(b.get()), nullptr);
  EXPECT_EQ(CB_IncrOutputCntr(b.get()), 1u);
  EXPECT_EQ(CB_IncrOutputCntr(b.get()), 2u);
  EXPECT_EQ(CB_IncrOutputCntr(b.get()), 3u);
  CB_ResetOutputCntr(b.get());
  EXPECT_EQ(CB_IncrOutputCntr(b.get()), 1u);
}

}  // namespace
}  // namespace tvx::test
