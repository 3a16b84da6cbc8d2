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
//
// A kernel-fed queue has a forwarding thread besides: the drivers' sampling
// path cannot post messages, so it raises flags in the queue's header and
// sets the wake event; the thread turns the flags into the reader's
// messages.
#include <atomic>
#include <cstdint>
#include <limits>
#include <new>

#include "platform/wait.h"
#include "tarvix/locked_memory.h"
#include "tarvix/queue.h"
#include "tarvix/winapi.h"

namespace tvx::data {

namespace {

using std::memory_order_acq_rel;
using std::memory_order_acquire;
using std::memory_order_relaxed;
using std::memory_order_release;
using std::memory_order_seq_cst;

constexpr DWORD kWakeTimeoutMs = 400;

std::atomic_ref<uint32_t> Word(uint32_t& w) { return std::atomic_ref<uint32_t>(w); }

// Posts the status to the reader; false when nobody is notified or the post
// failed.
bool PostStatus(Queue* q, uint32_t code) {
  TvxWindow reader = Word(q->reader).load(memory_order_acquire);
  return reader && PostMessage(reader, q->message, code, reinterpret_cast<LPARAM>(q));
}

// Status 1 on the notified flag's change from 0 to 1. A failed post clears
// the flag again, so the next record tries anew rather than nobody ever
// being woken.
void NotifyDataReady(Queue* q) {
  if (Word(q->notified).load(memory_order_seq_cst) != 0) return;
  if (!Word(q->reader).load(memory_order_acquire)) return;
  Word(q->notified).store(1, memory_order_relaxed);
  if (!PostStatus(q, QUEUE_STATUS_DATA)) Word(q->notified).store(0, memory_order_seq_cst);
}

uint32_t Next(const Queue* q, uint32_t i) { return i + 1 == q->capacity ? 0 : i + 1; }

void Publish(Queue* q) {
  uint32_t w = Word(q->write_index).load(memory_order_relaxed);
  Word(q->write_index).store(Next(q, w), memory_order_seq_cst);
}

struct Binding {
  Queue* q;
  QueueBoundFn still_bound;
  void* context;
};

// Each flag is cleared before its message goes out, so a flag raised while
// posting is seen on the next round.
void Forward(Queue* q) {
  if (Word(q->data_ready).exchange(0, memory_order_acq_rel)) NotifyDataReady(q);
  if (Word(q->last_data).exchange(0, memory_order_acq_rel)) PostStatus(q, QUEUE_STATUS_LAST);
  if (Word(q->ended).exchange(0, memory_order_acq_rel)) PostStatus(q, QUEUE_STATUS_END);
}

DWORD ForwardingThread(void* param) {
  Binding b = *static_cast<Binding*>(param);
  delete static_cast<Binding*>(param);
  for (;;) {
    // An event wait never reports an abandoned object; a failed wait means
    // the event is gone, and waiting again would only spin.
    if (WaitForSingleObject(b.q->wake_event, kWakeTimeoutMs) == WAIT_FAILED) break;
    if (Word(b.q->closing).load(memory_order_acquire)) break;
    if (!b.still_bound(b.context, b.q)) break;
    Forward(b.q);
  }
  return 0;
}

// Ends the forwarding thread of a kernel-fed queue, waits for it and closes
// its handle and the wake event. Nothing for a queue fed from user mode.
void StopForwarding(Queue* q) {
  if (!q->wake_event) return;
  Word(q->closing).store(1, memory_order_release);
  SetEvent(q->wake_event);
  if (q->forwarder) {
    plat::WaitAndServe(q->forwarder, INFINITE);
    CloseHandle(q->forwarder);
    q->forwarder = nullptr;
  }
  CloseHandle(q->wake_event);
  q->wake_event = nullptr;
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

int QueueBindKernel(Queue* q, QueueBoundFn still_bound, void* context) {
  if (!q || !still_bound || q->wake_event) return 0;
  Word(q->data_ready).store(0, std::memory_order_relaxed);
  Word(q->ended).store(0, std::memory_order_relaxed);
  Word(q->last_data).store(0, std::memory_order_relaxed);
  Word(q->closing).store(0, std::memory_order_relaxed);
  q->wake_event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!q->wake_event) return 0;
  auto* binding = new (std::nothrow) Binding{q, still_bound, context};
  if (binding) q->forwarder = CreateThread(nullptr, 0, ForwardingThread, binding, 0, nullptr);
  if (!q->forwarder) {
    delete binding;
    CloseHandle(q->wake_event);
    q->wake_event = nullptr;
    return 0;
  }
  return 1;
}

}  // extern "C"
