#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "host/script/values/heap.h"
#include "tests/support/runner_fixture.h"

namespace tvx {
namespace {

using HeapTest = test::RunnerFixture;

// Run with the calling thread's cache of small freed blocks, as a script
// thread has it, and without.
class HeapTrafficTest : public test::RunnerFixture, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    if (GetParam()) HeapBindThreadCache(runner_.heap);
  }
  void TearDown() override {
    HeapBindThreadCache(nullptr);
    RunnerFixture::TearDown();
  }
};
INSTANTIATE_TEST_SUITE_P(Heap, HeapTrafficTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Cached" : "Direct"; });

TEST_F(HeapTest, RequestLimit) {
  void* at_limit = ChMalloc(65504);
  EXPECT_NE(at_limit, nullptr);
  EXPECT_EQ(ChMalloc(65505), nullptr);
  ChFree(at_limit);
}

TEST_F(HeapTest, SizesRoundUpAndAlign) {
  void* p = ChMalloc(3);
  ASSERT_NE(p, nullptr);
  // Rounded to 8 so every payload is aligned for 64-bit records.
  EXPECT_EQ(HeapBlockSize(runner_.heap, p), 8u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
  ChFree(p);
}

TEST_F(HeapTest, AdjacentBlocksMergeInAnyOrder) {
  const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}};
  for (const auto& order : orders) {
    SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
    HeapStats before = HeapStatistics(runner_.heap);
    void* b[3] = {ChMalloc(1000), ChMalloc(1000), ChMalloc(1000)};
    for (int k : order) ChFree(b[k]);
    HeapStats after = HeapStatistics(runner_.heap);
    EXPECT_EQ(after.free_blocks, before.free_blocks);
    EXPECT_EQ(after.free_bytes, before.free_bytes);
  }
}

TEST_F(HeapTest, FreedNeighboursServeTheirCombinedSize) {
  void* a = ChMalloc(30000);
  void* b = ChMalloc(30000);
  void* fence = ChMalloc(8);
  ASSERT_TRUE(a && b && fence);
  // Fill the rest so that only the merged hole can serve the request.
  std::vector<void*> rest;
  while (void* p = ChMalloc(60000)) rest.push_back(p);
  while (void* p = ChMalloc(512)) rest.push_back(p);
  EXPECT_EQ(ChMalloc(60008), nullptr);
  ChFree(b);
  ChFree(a);
  void* merged = ChMalloc(60008);
  EXPECT_EQ(merged, a);
}

TEST_P(HeapTrafficTest, ForeignAndDoubleFreesAreIgnored) {
  void* p = ChMalloc(64);
  int on_stack = 0;
  ChFree(&on_stack);
  ChFree(static_cast<char*>(p) + 8);
  ChFree(p);
  HeapStats once = HeapStatistics(runner_.heap);
  ChFree(p);
  HeapStats twice = HeapStatistics(runner_.heap);
  EXPECT_EQ(once.free_bytes, twice.free_bytes);
}

TEST_F(HeapTest, PoolIsAboutOneMegabyte) {
  size_t total = 0;
  while (ChMalloc(65504)) total += 65504;
  EXPECT_GT(total, 900000u);
  EXPECT_LT(total, 1048576u);
}

TEST_F(HeapTest, ReallocKeepsContentsOrLeavesTheBlock) {
  auto* p = static_cast<char*>(ChMalloc(16));
  std::strcpy(p, "fifteen chars!!");
  auto* q = static_cast<char*>(ChRealloc(p, 4000));
  ASSERT_NE(q, nullptr);
  EXPECT_STREQ(q, "fifteen chars!!");
  EXPECT_EQ(ChRealloc(q, 70000), nullptr);
  EXPECT_STREQ(q, "fifteen chars!!");
}

// Counts are 16-bit: a wider one is refused, never cut to its low bits
// (65537 x 1 once gave a block of one byte).
TEST_F(HeapTest, CallocRefusesOversizedProducts) {
  const struct {
    uint32_t count, size;
    bool granted;
  } rows[] = {
      {8188, 8, true},  {8189, 8, false},  // 65504 and 65512 bytes
      {65504, 1, true}, {65505, 1, false},
      {65537, 1, false}, {0x10000 + 8188, 8, false}, {65536, 0, false}, {UINT32_MAX, 1, false},
      {2, 0x80000000u, false},  // the product does not wrap either
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.count << " x " << row.size);
    auto* p = static_cast<uint8_t*>(ChCalloc(row.count, row.size));
    EXPECT_EQ(p != nullptr, row.granted);
    if (!p) continue;
    for (uint32_t k = 0; k < row.count * row.size; ++k) ASSERT_EQ(p[k], 0);
    ChFree(p);
  }
}

// Random allocations and frees, checked against what a correct heap must
// keep: blocks never overlap, contents survive, and once everything is freed
// the pool is one free block again.
TEST_P(HeapTrafficTest, RandomTrafficKeepsBlocksApartAndMergesBack) {
  HeapStats empty = HeapStatistics(runner_.heap);
  ASSERT_EQ(empty.free_blocks, 1u);
  struct Live {
    uint8_t* p;
    uint32_t size;
    uint8_t fill;
  };
  std::vector<Live> live;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int step = 0; step < 20000; ++step) {
    bool alloc = live.empty() || next() % 100 < 55;
    if (alloc) {
      uint32_t size = next() % 8 == 0 ? next() % 20000 : next() % 300;
      auto* p = static_cast<uint8_t*>(ChMalloc(size));
      if (!p) continue;
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
      ASSERT_GE(HeapBlockSize(runner_.heap, p), size);
      uint8_t fill = uint8_t(next());
      std::memset(p, fill, size);
      live.push_back({p, size, fill});
    } else {
      size_t k = next() % live.size();
      const Live& l = live[k];
      for (uint32_t i = 0; i < l.size; ++i) ASSERT_EQ(l.p[i], l.fill) << "step " << step;
      ChFree(l.p);
      live[k] = live.back();
      live.pop_back();
    }
  }
  for (const Live& l : live) {
    for (uint32_t i = 0; i < l.size; ++i) ASSERT_EQ(l.p[i], l.fill);
    ChFree(l.p);
  }
  HeapStats after = HeapStatistics(runner_.heap);
  EXPECT_EQ(after.free_blocks, 1u);
  EXPECT_EQ(after.free_bytes, empty.free_bytes);
}

TEST_P(HeapTrafficTest, DoubleFreeNeverHandsOneBlockOutTwice) {
  void* p = ChMalloc(40);
  ChFree(p);
  ChFree(p);
  void* a = ChMalloc(40);
  void* b = ChMalloc(40);
  EXPECT_NE(a, b);
  ChFree(a);
  ChFree(b);
}

TEST_F(HeapTest, CachedBlocksComeBackAndStillMergeWhenSpaceRunsOut) {
  HeapBindThreadCache(runner_.heap);
  void* p = ChMalloc(100);
  ChFree(p);
  EXPECT_EQ(ChMalloc(100), p);  // from the cache
  ChFree(p);

  // Fill the pool with small blocks, then let four neighbours go to the
  // cache: a request for their combined size must still be served.
  std::vector<void*> blocks;
  while (void* b = ChMalloc(248)) blocks.push_back(b);
  ASSERT_GT(blocks.size(), 8u);
  size_t k = blocks.size() / 2;
  std::sort(blocks.begin(), blocks.end());
  for (size_t i = k; i < k + 4; ++i) ChFree(blocks[i]);
  void* big = ChMalloc(1000);
  EXPECT_GE(static_cast<char*>(big), static_cast<char*>(blocks[k]));
  EXPECT_LT(static_cast<char*>(big), static_cast<char*>(blocks[k + 4]));
  for (size_t i = 0; i < blocks.size(); ++i)
    if (i < k || i >= k + 4) ChFree(blocks[i]);
  ChFree(big);
  EXPECT_EQ(HeapStatistics(runner_.heap).free_blocks, 1u);
  HeapBindThreadCache(nullptr);
}

// A block freed on another thread while its neighbour sits in the cache.
TEST_F(HeapTest, OtherThreadsFreeBesideCachedBlocks) {
  HeapBindThreadCache(runner_.heap);
  HeapStats empty = HeapStatistics(runner_.heap);
  for (int round = 0; round < 200; ++round) {
    void* small = ChMalloc(64);
    void* large = ChMalloc(2000);
    void* next = ChMalloc(64);
    std::thread other([&] { HeapFree(runner_.heap, large); });
    ChFree(small);
    ChFree(next);
    other.join();
  }
  HeapBindThreadCache(nullptr);
  EXPECT_EQ(HeapStatistics(runner_.heap).free_bytes, empty.free_bytes);
}

}  // namespace
}  // namespace tvx
