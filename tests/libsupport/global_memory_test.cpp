/*
 * Tests the block allocators. Locked blocks come back zero-filled at every size, including 0.
 * Page-locked blocks are zeroed and resident in memory. Reserved ranges give page-aligned address
 * space that reads as zero until it is written. LpAlign rounds up to a multiple of 4, and each
 * free function accepts nullptr.
 */
#include "tarvix/global_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace {

// Returns true when n is 0, so the size-0 block passes.
bool AllZero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t k = 0; k < n; ++k)
    if (b[k]) return false;
  return true;
}

TEST(GlobalMemory, LockedBlocksAreZeroFilled) {
  for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(1) << 20}) {
    SCOPED_TRACE(size);
    void* p = GlobalAllocLocked(size);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, size));
    // Dirtying the block before freeing makes a reused block fail the zero check if the allocator
    // did not clear it.
    std::memset(p, 0xAB, size);
    GlobalFreeLocked(p);
  }
  GlobalFreeLocked(nullptr);
}

TEST(GlobalMemory, PageLockedBlocksAreLockedAndZero) {
  void* p = GlobalAllocPageLocked(10000);
  // The page-locked allocation returns null when the memory-lock limit forbids it, so the test is
  // skipped instead of failed.
  if (!p) GTEST_SKIP() << "this machine allows no locked memory (RLIMIT_MEMLOCK)";
  EXPECT_TRUE(AllZero(p, 10000));
  std::memset(p, 1, 10000);
  // A resident page reports itself in mincore.
  long page = sysconf(_SC_PAGESIZE);
  // mincore needs a page-aligned address, so p is masked down to its page start; with 4096-byte
  // pages, 0x12345 becomes 0x12000.
  auto* start = reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(page - 1));
  unsigned char resident[8] = {};
  ASSERT_EQ(mincore(start, size_t(page), resident), 0);
  // The low bit of each mincore byte is set when that page is resident.
  EXPECT_TRUE(resident[0] & 1);
  GlobalFreePageLocked(p);
  GlobalFreePageLocked(nullptr);
}

TEST(GlobalMemory, PageLockedFailureLeavesNothing) {
  // No allocation of nearly SIZE_MAX bytes can succeed, so this checks that the failure path
  // returns null.
  EXPECT_EQ(GlobalAllocPageLocked(SIZE_MAX - 10), nullptr);
}

TEST(GlobalMemory, ReservedRangesAreUsableOnTouch) {
  size_t size = size_t(1) << 30;  // a gigabyte of address space, barely any memory
  auto* p = static_cast<char*>(VirtualAllocReserved(size));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % uintptr_t(sysconf(_SC_PAGESIZE)), 0u);
  p[0] = 1;
  p[size - 1] = 2;
  // The middle page was never written, so it reads as zero.
  EXPECT_EQ(p[size / 2], 0);
  VirtualFreeReserved(p);
  VirtualFreeReserved(nullptr);
  EXPECT_EQ(VirtualAllocReserved(SIZE_MAX - 10), nullptr);
}

TEST(GlobalMemory, LpAlign) {
  // 5 rounds up to 8, and UINTPTR_MAX - 3 is already a multiple of 4, so it stays unchanged
  // instead of wrapping to 0.
  const uintptr_t rows[][2] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {UINTPTR_MAX - 3, UINTPTR_MAX - 3}};
  for (const auto& row : rows) EXPECT_EQ(LpAlign(row[0]), row[1]) << row[0];
}

}  // namespace
