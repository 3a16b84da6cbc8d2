// The index of the blocks a memory manager holds: every address the board
// drivers take from shared memory is checked against it before use.
// Thread-safe: allocation and release change it on callers' threads while
// the interrupt path asks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace tvx::drv {

class HeldBlocks {
 public:
  void Add(const void* block, size_t length);
  void Remove(const void* block);
  // True when [p, p + length) lies inside one held block.
  bool Contains(const void* p, size_t length) const;
  size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::map<uintptr_t, size_t> blocks_;  // start → length; blocks never overlap
};

}  // namespace tvx::drv
