// Locked lists and the pool their nodes come from. The C interface
// (tarvix/llist.h) runs the list operations on the process's pool; tests
// give them a pool of their own.
#pragma once
#include <cstddef>

#include "platform/critical_section.h"
#include "tarvix/llist.h"

namespace tvx::data {

// The pool every list node comes from. Nodes are carved from blocks of 32
// and go back to a free chain, cleared; blocks are freed only with the
// pool. Thread-safe under the pool's own re-entrant lock.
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

// The list operations that take or give nodes, on a given pool.
LList* ListNew(NodePool& pool);
int ListFree(NodePool& pool, LList* list);
int ListAdd(NodePool& pool, LList* list, void* item, bool at_top);
int ListRemove(NodePool& pool, LList* list, void* item);
void* ListPopTop(NodePool& pool, LList* list);
LList* ListIterNew(NodePool& pool, LList* list);
void ListIterFree(NodePool& pool, LList* iterator);

}  // namespace tvx::data
