/*
 * Indexes held blocks by start address in an ordered map, so a range check has one candidate block
 * to test.
 */
#include "drivers/memdrv/held_blocks.h"

namespace tvx::drv {

void HeldBlocks::Add(const void* block, size_t length) {
  std::lock_guard lock(mutex_);
  blocks_[reinterpret_cast<uintptr_t>(block)] = length;
}

void HeldBlocks::Remove(const void* block) {
  std::lock_guard lock(mutex_);
  blocks_.erase(reinterpret_cast<uintptr_t>(block));
}

bool HeldBlocks::Contains(const void* p, size_t length) const {
  auto a = reinterpret_cast<uintptr_t>(p);
  std::lock_guard lock(mutex_);
  auto it = blocks_.upper_bound(a);
  if (it == blocks_.begin()) return false;
  --it;
  // For a block at 0x1000 of length 0x100, p 0x10F0 with length 0x10 fits, but length 0x11 does
  // not.
  uintptr_t offset = a - it->first;
  return offset <= it->second && length <= it->second - offset;
}

size_t HeldBlocks::Count() const {
  std::lock_guard lock(mutex_);
  return blocks_.size();
}

}  // namespace tvx::drv
