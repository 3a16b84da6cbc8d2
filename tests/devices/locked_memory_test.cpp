/*
 * Tests the host's locked-memory calls against the fixture's spied memory manager.
 * SystemAllocLocked returns zeroed, 16-byte-aligned blocks that the manager holds, with the system
 * address stored both by SystemAddressOf and 32 bytes before the block. SystemFreeLocked fills the
 * block before the release request. A full table or a closed device makes an allocation fail with
 * TVX_ERROR_LOCKED_ALLOC. Allocation and freeing are also run from several threads at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "tarvix/winapi.h"
#include "tests/devices/memory_client_fixture.h"

namespace tvx::test {
namespace {

using LockedMemory = MemoryClientFixture;

TEST_F(LockedMemory, BlocksAreZeroAlignedAndKnowTheirSystemAddress) {
  // The sizes run from 0 up to 65535*72 bytes, and each must come back zeroed and held.
  for (size_t size : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(52), size_t(156), size_t(65535 * 72)}) {
    SCOPED_TRACE(size);
    auto* p = static_cast<unsigned char*>(SystemAllocLocked(size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(std::count(p, p + size, 0), std::ptrdiff_t(size));
    EXPECT_EQ(SystemAddressOf(p), reinterpret_cast<uintptr_t>(p));
    uint64_t word_before;
    // Reads the word stored 32 bytes in front of the block, which must equal the block's own
    // address.
    std::memcpy(&word_before, p - 32, sizeof word_before);
    EXPECT_EQ(word_before, reinterpret_cast<uintptr_t>(p)) << "the word 32 bytes before the block";
    EXPECT_TRUE(spy_->inner().held().Contains(p, size));
    SystemFreeLocked(p);
    EXPECT_FALSE(spy_->inner().held().Contains(p, 1));
  }
  EXPECT_EQ(spy_->inner().pending(), 0u);
}

TEST_F(LockedMemory, FreeFillsTheBlockBeforeReleasingIt) {
  void* p = SystemAllocLocked(40);
  std::memset(p, 0x11, 40);
  SystemFreeLocked(p);
  SystemFreeLocked(nullptr);
  // The release saw 0xCD bytes throughout even though the test wrote 0x11. The null free sent no
  // request, which is why there is only one entry.
  EXPECT_EQ(spy_->released_filled(), std::vector<bool>{true});
}

TEST_F(LockedMemory, RefusedAllocationGivesNothingAndFreesItsRecord) {
  std::vector<void*> blocks;
  // Fills all kLimit (64) entries of the manager's table, so the next allocation is refused.
  for (size_t i = 0; i < kLimit; ++i) blocks.push_back(SystemAllocLocked(16));
  SetLastError(0);
  EXPECT_EQ(SystemAllocLocked(16), nullptr);
  EXPECT_EQ(GetLastError(), TVX_ERROR_LOCKED_ALLOC);
  SystemFreeLocked(blocks.back());
  // Freeing one block frees its table entry for the next allocation.
  blocks.back() = SystemAllocLocked(16);
  EXPECT_NE(blocks.back(), nullptr);
  for (void* b : blocks) SystemFreeLocked(b);
}

TEST_F(LockedMemory, NoDeviceNoBlock) {
  MemoryManagerClose();
  SetLastError(0);
  EXPECT_EQ(SystemAllocLocked(16), nullptr);
  EXPECT_EQ(GetLastError(), TVX_ERROR_LOCKED_ALLOC);
}

TEST_F(LockedMemory, SecondOpenIsRefusedWithTheSystemError) {
  // The refused open overwrites GhVEXDRV, so the first handle is put back for TearDown to close.
  HANDLE first = GhVEXDRV;
  EXPECT_FALSE(MemoryManagerOpen(0));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Unable to access Korvel Potentiostat Memory Manager-Error No 31");
  GhVEXDRV = first;
}

// Closing the device cancels what is held; freeing such a block afterwards
// only frees its memory (the leak checker of the address-sanitizer build
// would see one left behind).
TEST_F(LockedMemory, BlocksOutliveTheDeviceAndStillFree) {
  void* p = SystemAllocLocked(100);
  MemoryManagerClose();
  SystemFreeLocked(p);
  // The spy saw no release request at all after the device closed.
  EXPECT_EQ(spy_->released_filled(), std::vector<bool>{}) << "nothing is asked of a closed device";
}

TEST_F(LockedMemory, ThreadsAllocateAndFreeConcurrently) {
  constexpr int kThreads = 4, kRounds = 2000;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&failures, t] {
      for (int i = 0; i < kRounds; ++i) {
        auto* p = static_cast<int*>(SystemAllocLocked(64));
        if (!p) {
          ++failures;
          continue;
        }
        p[0] = t;
        p[15] = i;
        // Elements 0 and 15 are the first and last ints of the 64-byte block. Another thread
        // writing into it would change them.
        if (p[0] != t || p[15] != i) ++failures;
        SystemFreeLocked(p);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(spy_->inner().pending(), 0u);
}

}  // namespace
}  // namespace tvx::test
