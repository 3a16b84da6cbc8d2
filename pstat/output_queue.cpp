// The binding of a board's output queue: the drivers' sampling path fills
// its records and raises its flags, and a forwarding thread per bound queue
// turns the flags into the reader's messages (host/data/queue.cpp).
//
// Threads: the owning runner binds and unbinds; the forwarding thread only
// reads which queue is bound (output_queue, atomic) to know when to end.
#include <cstddef>

#include "pstat/operations.h"
#include "tarvix/devctl.h"
#include "tarvix/locked_memory.h"
#include "tarvix/queue.h"
#include "tarvix/winapi.h"

using namespace tvx::pstat;

namespace {

// The event-reference request covers the wake event and the three flags.
constexpr DWORD kEventReferenceSize = 20;
static_assert(offsetof(Queue, last_data) + sizeof(uint32_t) - offsetof(Queue, wake_event) == kEventReferenceSize);

Queue* BoundQueue(const Pstat* p) {
  return static_cast<Queue*>(__atomic_load_n(&p->output_queue, __ATOMIC_ACQUIRE));
}

int StillBound(void* context, Queue* q) { return BoundQueue(static_cast<Pstat*>(context)) == q; }

void SetDriverQueue(Pstat* p, uint64_t address) {
  TvxPstatLock(&p->shared);
  p->shared.queue = address;
  TvxPstatUnlock(&p->shared);
}

// The drivers let go first; then the forwarding thread is woken to see
// that its queue is no longer bound, and waited for, so that the queue can
// be bound again or deleted at once.
void Unbind(Pstat* p) {
  SetDriverQueue(p, 0);
  auto* q = static_cast<Queue*>(__atomic_exchange_n(&p->output_queue, nullptr, __ATOMIC_ACQ_REL));
  if (!q) return;
  if (q->wake_event) SetEvent(q->wake_event);
  if (q->forwarder) {
    WaitForSingleObject(q->forwarder, INFINITE);
    CloseHandle(q->forwarder);
    q->forwarder = nullptr;
  }
  if (q->wake_event) {
    CloseHandle(q->wake_event);
    q->wake_event = nullptr;
  }
}

// Without the wake event or its forwarding thread no message would ever
// reach the reader and the run would look hung: that is a failure, and
// nothing stays bound.
int Bind(Pstat* p, Queue* q) {
  // A new run never delivers what a stopped one left behind. The drivers
  // are not writing it: no queue is bound to them now.
  __atomic_store_n(&q->read_index, __atomic_load_n(&q->write_index, __ATOMIC_ACQUIRE), __ATOMIC_RELEASE);
  __atomic_store_n(&q->notified, 0, __ATOMIC_RELEASE);
  __atomic_store_n(&p->output_queue, q, __ATOMIC_RELEASE);
  if (!QueueBindKernel(q, StillBound, p)) {
    __atomic_store_n(&p->output_queue, nullptr, __ATOMIC_RELEASE);
    return 0;
  }
  DWORD returned = 0;
  if (!DeviceIoControl(p->device, TVX_IOCTL_EVENT_REFERENCE, &q->wake_event, kEventReferenceSize, &q->wake_event,
                       kEventReferenceSize, &returned, nullptr)) {
    Unbind(p);
    return 0;
  }
  SetDriverQueue(p, SystemAddressOf(q));
  return 1;
}

}  // namespace

extern "C" {

// A queue bound before is let go first, also when it is the same one.
int PstatSetOutputQueue(Pstat* p, void* queue) {
  if (!p) return 0;
  Unbind(p);
  return queue ? Bind(p, static_cast<Queue*>(queue)) : 1;
}

void* PstatGetOutputQueue(Pstat* p) { return p ? BoundQueue(p) : nullptr; }

}  // extern "C"
