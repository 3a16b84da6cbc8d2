/*
 * Owns the NodePool, which hands out LList nodes carved from allocated blocks of 32 and takes them
 * back onto a free chain, all under its own lock. It also owns the process-wide pool, created
 * lazily by ProcessNodePool or LListStartup and deleted by LListShutdown.
 */
#include "host/data/node_pool.h"

#include <atomic>
#include <mutex>

#include "platform/last_error.h"
#include "tarvix/global_memory.h"

namespace tvx::data {

NodePool::NodePool() : NodePool(GlobalAllocLocked, GlobalFreeLocked) {}

NodePool::~NodePool() {
  for (Block* b = blocks_; b;) {
    Block* next = b->next;
    free_(b);
    b = next;
  }
}

// Called only with lock_ held. It splices a fresh, zero-filled block's nodes onto the front of the
// free chain.
bool NodePool::Grow() {
  auto* b = static_cast<Block*>(alloc_(sizeof(Block)));
  if (!b) return false;
  for (size_t i = 0; i + 1 < kBlockNodes; ++i) b->nodes[i].next = &b->nodes[i + 1];
  b->nodes[kBlockNodes - 1].next = free_chain_;
  free_chain_ = &b->nodes[0];
  b->next = blocks_;
  blocks_ = b;
  ++block_count_;
  return true;
}

LList* NodePool::Take() {
  std::lock_guard guard(lock_);
  // If growing fails, the free chain stays empty and nothing changes.
  if (!free_chain_ && !Grow()) {
    plat::SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  LList* n = free_chain_;
  free_chain_ = n->next;
  n->next = nullptr;
  return n;
}

void NodePool::Give(LList* node) {
  if (!node) return;
  std::lock_guard guard(lock_);
  // Nulling data means a reused node holds no stale pointer.
  node->data = nullptr;
  node->next = free_chain_;
  free_chain_ = node;
}

size_t NodePool::blocks() const {
  std::lock_guard guard(lock_);
  return block_count_;
}

namespace {
std::mutex gPoolMutex;
std::atomic<NodePool*> gPool{nullptr};
}  // namespace

NodePool& ProcessNodePool() {
  // Fast path without the mutex; LListStartup rechecks under it so only one pool is ever created.
  NodePool* p = gPool.load(std::memory_order_acquire);
  if (p) return *p;
  LListStartup();
  return *gPool.load(std::memory_order_acquire);
}

}  // namespace tvx::data

extern "C" {

void LListStartup(void) {
  using namespace tvx::data;
  std::lock_guard guard(gPoolMutex);
  if (!gPool.load(std::memory_order_relaxed)) gPool.store(new NodePool, std::memory_order_release);
}

void LListShutdown(void) {
  using namespace tvx::data;
  std::lock_guard guard(gPoolMutex);
  delete gPool.exchange(nullptr, std::memory_order_acq_rel);
}

}  // extern "C"
