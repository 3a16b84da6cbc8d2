/*
 * Keeps thread-safe singly linked lists of opaque item pointers, with every node, including each
 * list's head and each iterator, drawn from a NodePool. A list's head node stores the list's
 * critical section in its data field, and the items sit in the nodes that follow it. Operations
 * that take or give nodes run on an explicit pool, and the C entry points below pass them the
 * process pool. The process pool is made on first use or by LListStartup and deleted by
 * LListShutdown. An iterator is a pool node whose next points at the list head and whose data
 * points at the current node.
 */
#include "host/data/llist.h"

#include <atomic>
#include <mutex>
#include <new>

#include "platform/last_error.h"
#include "tarvix/global_memory.h"

namespace tvx::data {

// Uses the process-wide locked global allocator for blocks.
NodePool::NodePool() : NodePool(GlobalAllocLocked, GlobalFreeLocked) {}

NodePool::~NodePool() {
  // Blocks are freed whole, so any node still held by a list or an iterator dangles once the pool
  // is gone.
  for (Block* b = blocks_; b;) {
    Block* next = b->next;
    free_(b);
    b = next;
  }
}

// Called only under lock_. Links a new block's 32 nodes into one chain and splices it in front of
// the existing free chain. Their data fields start null because the allocator returns zero-filled
// memory.
bool NodePool::Grow() {
  auto* b = static_cast<Block*>(alloc_(sizeof(Block)));
  if (!b) return false;
  for (size_t i = 0; i + 1 < kBlockNodes; ++i) b->nodes[i].next = &b->nodes[i + 1];
  // From Take the free chain is empty here, so the last node ends the chain.
  b->nodes[kBlockNodes - 1].next = free_chain_;
  free_chain_ = &b->nodes[0];
  b->next = blocks_;
  blocks_ = b;
  ++block_count_;
  return true;
}

LList* NodePool::Take() {
  std::lock_guard guard(lock_);
  // The pool grows only when the free chain is empty, and a block is never returned before the
  // pool is destroyed.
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
  // Clears data so a reused node never carries an old item or lock pointer.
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

// Checks without a lock on the fast path; LListStartup then creates the pool under gPoolMutex, so
// two racing first callers still make only one pool.
NodePool& ProcessNodePool() {
  NodePool* p = gPool.load(std::memory_order_acquire);
  if (p) return *p;
  LListStartup();
  return *gPool.load(std::memory_order_acquire);
}

namespace {

using plat::CriticalSection;

// Only valid on a head node made by ListNew; passing an item node or an iterator reinterprets an
// item pointer as a lock.
CriticalSection& LockOf(LList* list) { return *static_cast<CriticalSection*>(list->data); }

// The node before the first one holding item (the head when it is first),
// or none. Under the list's lock.
LList* NodeBefore(LList* list, void* item) {
  // Starts at the head, so a match in the first item node returns the head itself. Only the first
  // node holding item is found.
  for (LList* prev = list; prev->next; prev = prev->next)
    if (prev->next->data == item) return prev;
  return nullptr;
}

LList* LastNode(LList* list) {
  LList* n = list;
  while (n->next) n = n->next;
  return n;
}

}  // namespace

LList* ListNew(NodePool& pool) {
  LList* head = pool.Take();
  if (!head) return nullptr;
  // The head's data holds the lock instead of an item, which is why traversals start at
  // list->next.
  head->data = new (std::nothrow) CriticalSection;
  // The head goes back to the pool so a failed creation leaves nothing taken.
  if (!head->data) {
    pool.Give(head);
    plat::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return head;
}

int ListFree(NodePool& pool, LList* list) {
  if (!list) return 0;
  {
    std::lock_guard guard(LockOf(list));
    // A list that still holds items is refused with ERROR_INVALID_FUNCTION, and nothing is freed.
    if (list->next) {
      plat::SetLastError(ERROR_INVALID_FUNCTION);
      return 0;
    }
  }
  delete &LockOf(list);
  pool.Give(list);
  return 1;
}

int ListAdd(NodePool& pool, LList* list, void* item, bool at_top) {
  if (!list) return 0;
  // The pool lock is taken while the list lock is held. Every path here nests them in that order.
  std::lock_guard guard(LockOf(list));
  LList* node = pool.Take();
  if (!node) return 0;
  node->data = item;
  // Adding at the bottom walks the whole list, so it costs time in proportion to the length.
  // Adding at the top links directly after the head.
  LList* after = at_top ? list : LastNode(list);
  node->next = after->next;
  after->next = node;
  return 1;
}

int ListRemove(NodePool& pool, LList* list, void* item) {
  // A null item is refused, even though ListAdd accepts one. Only the first matching node is
  // removed, so a duplicate item stays once.
  if (!list || !item) return 0;
  LList* node;
  {
    std::lock_guard guard(LockOf(list));
    LList* prev = NodeBefore(list, item);
    if (!prev) return 0;
    node = prev->next;
    prev->next = node->next;
    pool.Give(node);
  }
  return 1;
}

void* ListPopTop(NodePool& pool, LList* list) {
  if (!list) return nullptr;
  std::lock_guard guard(LockOf(list));
  LList* node = list->next;
  if (!node) return nullptr;
  list->next = node->next;
  void* item = node->data;
  pool.Give(node);
  return item;
}

LList* ListIterNew(NodePool& pool, LList* list) {
  if (!list) return nullptr;
  LList* it = pool.Take();
  if (!it) return nullptr;
  // next keeps the head so LListIterReset can restart. data is the first item node, or null when
  // the list is empty.
  it->next = list;
  it->data = list->next;
  return it;
}

void ListIterFree(NodePool& pool, LList* iterator) {
  if (!iterator) return;
  // Cleared before Give so the pool node keeps no link into the list.
  iterator->next = nullptr;
  pool.Give(iterator);
}

}  // namespace tvx::data

using namespace tvx::data;

extern "C" {

void LListStartup(void) {
  std::lock_guard guard(gPoolMutex);
  // The relaxed load is enough because gPoolMutex orders it against the store in LListShutdown.
  if (!gPool.load(std::memory_order_relaxed)) gPool.store(new NodePool, std::memory_order_release);
}

void LListShutdown(void) {
  std::lock_guard guard(gPoolMutex);
  // After this a later call through ProcessNodePool makes a new, empty pool.
  delete gPool.exchange(nullptr, std::memory_order_acq_rel);
}

LList* LListNew(void) { return ListNew(ProcessNodePool()); }
int LListFree(LList* list) { return ListFree(ProcessNodePool(), list); }
int LListAddItemBottom(LList* list, void* item) { return ListAdd(ProcessNodePool(), list, item, false); }
int LListAddItemTop(LList* list, void* item) { return ListAdd(ProcessNodePool(), list, item, true); }
int LListRemoveItem(LList* list, void* item) { return ListRemove(ProcessNodePool(), list, item); }
void* LListPopTop(LList* list) { return ListPopTop(ProcessNodePool(), list); }
LList* LListIterNew(LList* list) { return ListIterNew(ProcessNodePool(), list); }
void LListIterFree(LList* iterator) { ListIterFree(ProcessNodePool(), iterator); }

void* LListTop(LList* list) {
  if (!list) return nullptr;
  std::lock_guard guard(LockOf(list));
  return list->next ? list->next->data : nullptr;
}

// Zero-based. For items a,b,c and index 2, n goes a→b→c and c is returned. Index 5 runs n off the
// end and gives null.
void* LListGetIth(LList* list, uint32_t index) {
  if (!list) return nullptr;
  std::lock_guard guard(LockOf(list));
  LList* n = list->next;
  for (; n && index; --index) n = n->next;
  return n ? n->data : nullptr;
}

uint32_t LListGetLength(LList* list) {
  if (!list) return 0;
  std::lock_guard guard(LockOf(list));
  uint32_t count = 0;
  for (LList* n = list->next; n; n = n->next) ++count;
  return count;
}

// Stops at the first item for which callback returns zero and returns that item. Null means every
// item was visited. The list lock is held during each callback.
void* LListIterate(LList* list, LListCallback callback, void* context) {
  if (!list || !callback) return nullptr;
  std::lock_guard guard(LockOf(list));
  for (LList* n = list->next; n; n = n->next)
    if (!callback(n->data, context)) return n->data;
  return nullptr;
}

void* LListIterateFast(LList* list, LListFastCallback callback) {
  if (!list || !callback) return nullptr;
  // Walks without taking the list's lock. Callers that need consistency hold it through LListLock.
  for (LList* n = list->next; n; n = n->next)
    if (!callback(n->data)) return n->data;
  return nullptr;
}

// Paired with LListUnlock. The critical section is re-entrant, so the holder may still call the
// locking operations on this list.
void LListLock(LList* list) {
  if (list) LockOf(list).lock();
}

void LListUnlock(LList* list) {
  if (list) LockOf(list).unlock();
}

// These iterator calls take no lock; the caller keeps the list stable while stepping.
void* LListIterCurrent(LList* iterator) {
  auto* node = iterator ? static_cast<LList*>(iterator->data) : nullptr;
  return node ? node->data : nullptr;
}

void* LListIterNext(LList* iterator) {
  if (!iterator || !iterator->data) return nullptr;
  // Steps to the next node. At the last node data becomes null, and LListIterAtEnd then reports
  // the end.
  iterator->data = static_cast<LList*>(iterator->data)->next;
  return LListIterCurrent(iterator);
}

int LListIterAtEnd(LList* iterator) { return !iterator || !iterator->data; }

void LListIterReset(LList* iterator) {
  // The list's first item node, or null when the list is empty.
  if (iterator && iterator->next) iterator->data = iterator->next->next;
}

}  // extern "C"
