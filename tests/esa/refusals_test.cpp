// What the buffers and the chain refuse, each at its limit and one past it:
// nothing that would divide by zero or reach outside a buffer gets through,
// and a refusal changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "tarvix/circ_buffer.h"

namespace tvx::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class Refusals : public ::testing::Test {
 protected:
  void SetUp() override {
    b4_ = CircBufferCreate(32, 4);
    short_ = CircBufferCreate(31, 73);
    full_size_ = CircBufferCreate(32, 73);
    // If a creation fails the test stops here, but TearDown still runs and hands a null pointer to
    // CB_Delete, which the "delete none" case expects to be harmless.
    ASSERT_TRUE(b4_ && short_ && full_size_);
  }
  void TearDown() override {
    CB_Delete(b4_);
    CB_Delete(short_);
    CB_Delete(full_size_);
  }
  // Creates a chain and reports whether it was made; *delay as left.
  static bool Chain(double rate, double bandwidth, int32_t order, double* delay) {
    // The chain is deleted at once and only whether the pointer was non-null is reported, so no
    // chain outlives its case.
    EsaFilter* f = EsaFilterCreate(rate, bandwidth, order, delay);
    EsaFilterDelete(f);
    return f != nullptr;
  }

  CircBuffer* b4_ = nullptr;
  CircBuffer* short_ = nullptr;      // elements one byte short of the record
  CircBuffer* full_size_ = nullptr;  // elements of the record's size
};

TEST_F(Refusals, BufferOperations) {
  EsaElement out{};
  // 77 is a sentinel: CB_Tail on a null buffer must return 0 without writing the count.
  uint32_t count = 77;
  // Each case is a predicate that is true when its refusal or acceptance holds; all run in order
  // against the same fixture buffers.
  struct Case {
    const char* name;
    std::function<bool()> holds;
  } cases[] = {
      {"element size 0", [] { return CircBufferCreate(0, 4) == nullptr; }},
      {"capacity 0", [] { return CircBufferCreate(32, 0) == nullptr; }},
      {"more than may be locked", [] {
         // Two requests too large to be made: both arguments at the 32-bit maximum, and 65536
         // elements of 32768 bytes, which is 2^31 bytes in all.
         return CircBufferCreate(0xFFFFFFFFu, 0xFFFFFFFFu) == nullptr && CircBufferCreate(1u << 16, 1u << 15) == nullptr;
       }},
      {"size and capacity 1", [] {
         CircBuffer* b = CircBufferCreate(1, 1);
         CB_Delete(b);
         return b != nullptr;
       }},
      {"enque into none", [] { return CB_Enque(nullptr) == nullptr; }},
      {"deque from none", [] { return CB_Deque(nullptr, 0) == nullptr; }},
      {"deque the last position", [&] { return CB_Deque(b4_, 3) != nullptr; }},
      {"deque one past the last", [&] { return CB_Deque(b4_, 4) == nullptr; }},
      {"deque far past", [&] { return CB_Deque(b4_, 0xFFFFFFFFu) == nullptr; }},
      {"tail of none", [&] { return CB_Tail(nullptr, &count) == 0 && count == 77; }},
      {"tail without a count", [&] { return CB_Tail(b4_, nullptr) == 0; }},
      {"length of none", [] { return CB_Length(nullptr) == 0; }},
      {"capacity of none", [] { return CB_MaxLength(nullptr) == 0; }},
      {"none is not full", [] { return CB_StageFull(nullptr) == 0; }},
      {"size of none", [] { return CB_Size(nullptr) == 0; }},
      {"reset of none", [] { return CB_Reset(nullptr) == 0; }},
      {"counter of none", [] {
         // CB_ResetOutputCntr returns nothing, so on null it is checked only by returning at all.
         CB_ResetOutputCntr(nullptr);
         return CB_IncrOutputCntr(nullptr) == 0 && CB_OutputFreq(nullptr) == 0;
       }},
      {"next of none", [] { return CB_NextFilterStage(nullptr) == nullptr; }},
      {"delete none", [] {
         CB_Delete(nullptr);
         EsaFilterDelete(nullptr);
         return true;
       }},
      {"filter none", [&] { return CB_FilterFnc(&out, nullptr) == nullptr; }},
      {"filter into nowhere", [&] { return CB_FilterFnc(nullptr, full_size_) == nullptr; }},
      {"filter elements of the record's size", [&] { return CB_FilterFnc(&out, full_size_) == &out; }},
      {"filter elements one byte short", [&] {
         // 5 is a sentinel: the filter refused for 31-byte elements must leave out unchanged,
         // while the same call on 32-byte elements was accepted above.
         out.current = 5;
         return CB_FilterFnc(&out, short_) == nullptr && out.current == 5;
       }},
  };
  // EXPECT rather than ASSERT, so every case runs and each failure names its case.
  for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.name;
}

// The limit is twice the bandwidth against the rate: 1000 and 500 give 1000, equal to the rate, so
// the chain is made; 500.001 gives 1000.002, over the rate, and is refused. Only orders 17, 43 and
// 68 are made, and their neighbours 16 and 18 are not.
TEST_F(Refusals, ChainArguments) {
  struct Case {
    const char* name;
    double rate, bandwidth;
    int32_t order;
    bool made;
  } cases[] = {
      {"twice the bandwidth at the rate", 1000, 500, 17, true},
      {"twice the bandwidth above the rate", 1000, 500.001, 17, false},
      {"bandwidth 0", 1000, 0, 17, false},
      {"negative bandwidth", 1000, -5, 17, false},
      {"negative rate and bandwidth", -1000, -5, 17, false},
      {"rate 0", 0, 5, 17, false},
      {"rate not a number", kNaN, 5, 17, false},
      {"bandwidth not a number", 1000, kNaN, 17, false},
      {"infinite rate", kInf, 5, 17, false},
      {"infinite bandwidth", 1000, kInf, 17, false},
      {"order 43", 1000, 5, 43, true},
      {"order 68", 1000, 5, 68, true},
      {"order 0", 1000, 5, 0, false},
      {"order 16", 1000, 5, 16, false},
      {"order 18", 1000, 5, 18, false},
      {"order -17", 1000, 5, -17, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // -1 is a sentinel: a made chain must write a positive delay, a refused one must not write at
    // all.
    double delay = -1;
    EXPECT_EQ(Chain(c.rate, c.bandwidth, c.order, &delay), c.made);
    if (c.made)
      EXPECT_GT(delay, 0);
    else
      EXPECT_EQ(delay, -1);  // left alone
  }
  // The delay is optional.
  EXPECT_TRUE(Chain(1000, 5, 17, nullptr));
}

TEST_F(Refusals, OrderIndex) {
  struct Case {
    int32_t index, order;
  } cases[] = {{-1, 0}, {0, 17}, {1, 43}, {2, 68}, {3, 0}, {std::numeric_limits<int32_t>::min(), 0}};
  // EsaFilterOrder maps indexes 0, 1 and 2 to the accepted orders 17, 43 and 68, and gives 0 for
  // each out-of-range index checked here: -1, 3 and the lowest int32_t.
  for (const Case& c : cases) EXPECT_EQ(EsaFilterOrder(c.index), c.order) << "index " << c.index;
}

}  // namespace
}  // namespace tvx::test
