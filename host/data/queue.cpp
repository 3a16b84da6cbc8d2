// The queue ring. Each index has one writer: the write index the producer,
// the read index the consumer. A slot is filled before the write index
// passes it (release) and read before the read index passes it (release);
// the other side reads the index with acquire.
//
// Wake-ups: the producer publishes and then looks at the notified flag; the
// consumer, finding the ring empty, clears the flag and then looks at the
// write index again. Both pairs are sequentially consistent, so at least
// one side sees the other's write: either the producer posts, or the
// consumer takes the record it would have missed.
#include <limits>

#include "host/data/queue_internal.h"
#include "tarvix/locked_memory.h"
#include "tarvix/winapi.h"

namespace tvx::data {

using std::memory_order_acquire;
using std::memory_order_relaxed;
using std::memory_order_release;
using std::memory_order_seq_cst;

bool PostStatus(Queue* q, uint32_t code) {
  TvxWindow reader = Word(q->reader).load(memory_order_acquire);
  return reader && PostMessage(reader, q->message, code, reinterpret_cast<LPARAM>(q));
}

void NotifyDataReady(Queue* q) {
  if (Word(q->notified).load(memory_order_seq_cst) != 0) return;
  if (!Word(q->reader).load(memory_order_acquire)) return;
  Word(q->notified).store(1, memory_order_relaxed);
  if (!PostStatus(q, QUEUE_STATUS_DATA)) Word(q->notified).store(0, memory_order_seq_cst);
}

namespace {

uint32_t Next(const Queue* q, uint32_t i) { return i + 1 == q->capacity ? 0 : i + 1; }

void Publish(Queue* q) {
  uint32_t w = Word(q->write_index).load(memory_order_relaxed);
  Word(q->write_index).store(Next(q, w), memory_order_seq_cst);
}

}  // namespace

}  // namespace tvx::data

extern "C" {

using namespace tvx::data;

Queue* QueueNew(uint32_t record_size, uint32_t capacity, TvxWindow reader, uint32_t message) {
  if (!record_size || !capacity) return nullptr;
  uint64_t bytes = uint64_t(record_size) * capacity;
  if (bytes > std::numeric_limits<uint32_t>::max() - TVX_QUEUE_HEADER) return nullptr;
  auto* q = static_cast<Queue*>(SystemAllocLocked(size_t(TVX_QUEUE_HEADER + bytes)));
  if (!q) return nullptr;
  q->reader = reader;
  q->message = message;
  q->capacity = capacity;
  q->record_size = record_size;
  return q;
}

void QueueSetReader(Queue* q, TvxWindow reader) {
  if (!q) return;
  Word(q->reader).store(reader, memory_order_release);
  Word(q->notified).store(0, memory_order_seq_cst);
}

void* QueueStartEnque(Queue* q) {
  uint32_t w = Word(q->write_index).load(memory_order_relaxed);
  if (Next(q, w) == Word(q->read_index).load(memory_order_acquire)) {
    Word(q->dropped).fetch_add(1, memory_order_relaxed);
    return nullptr;
  }
  return QueueSlot(q, w);
}

void QueueEndEnque(Queue* q) {
  Publish(q);
  NotifyDataReady(q);
}

void QueueEndEnqueEx(Queue* q, int flag) {
  Publish(q);
  if (flag) PostStatus(q, QUEUE_STATUS_LAST);
  NotifyDataReady(q);
}

void QueueStatus(Queue* q, uint32_t code) {
  if (q) PostStatus(q, code);
}

void* QueueStartDeque(Queue* q) {
  uint32_t r = Word(q->read_index).load(memory_order_relaxed);
  if (r != Word(q->write_index).load(memory_order_acquire)) return QueueSlot(q, r);
  Word(q->notified).store(0, memory_order_seq_cst);
  if (r != Word(q->write_index).load(memory_order_seq_cst)) return QueueSlot(q, r);
  return nullptr;
}

void QueueEndDeque(Queue* q) {
  uint32_t r = Word(q->read_index).load(memory_order_relaxed);
  Word(q->read_index).store(Next(q, r), memory_order_release);
}

int QueueHasData(Queue* q) {
  return Word(q->write_index).load(memory_order_acquire) != Word(q->read_index).load(memory_order_acquire);
}

uint32_t QueueDropCount(Queue* q) { return Word(q->dropped).load(memory_order_relaxed); }

void QueueDelete(Queue* q) {
  if (!q) return;
  Word(q->reader).store(0, memory_order_release);
  StopForwarding(q);
  SystemFreeLocked(q);
}

void QueueKernelEndEnque(Queue* q) {
  Publish(q);
  Word(q->data_ready).store(1, memory_order_release);
}

void QueueKernelRaise(Queue* q, uint32_t status) {
  if (status == QUEUE_STATUS_END) Word(q->ended).store(1, memory_order_release);
  if (status == QUEUE_STATUS_LAST) Word(q->last_data).store(1, memory_order_release);
}

}  // extern "C"
