// The pool every list node comes from. Nodes are carved from blocks of 32
// and go back to a free chain, cleared; blocks are freed only with the
// pool. Thread-safe under the pool's own re-entrant lock.
#pragma once
#include <cstddef>

#include "platform/critical_section.h"
#include "tarvix/llist.h"

namespace tvx::data {

class NodePool {
 public:
  static constexpr size_t kBlockNodes = 32;
  using BlockAlloc = void* (*)(size_t);  // zero-filled memory, or none
  using BlockFree = void (*)(void*);

  NodePool(BlockAlloc alloc, BlockFree free) : alloc_(alloc), free_(free) {}
  NodePool();
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // A cleared node; none with last error ERROR_FILE_NOT_FOUND when the
  // pool cannot grow.
  LList* Take();
  void Give(LList* node);
  size_t blocks() const;

 private:
  struct Block {
    Block* next;
    LList nodes[kBlockNodes];
  };
  bool Grow();

  BlockAlloc alloc_;
  BlockFree free_;
  mutable plat::CriticalSection lock_;
  LList* free_chain_ = nullptr;  // under lock_
  Block* blocks_ = nullptr;      // under lock_
  size_t block_count_ = 0;       // under lock_
};

// The process's pool, made on first use.
NodePool& ProcessNodePool();

}  // namespace tvx::data
