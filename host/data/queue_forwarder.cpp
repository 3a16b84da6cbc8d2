// The forwarding thread of a kernel-fed queue: the drivers' sampling path
// cannot post messages, so it raises flags in the queue's header and sets
// the wake event; this thread turns the flags into the reader's messages.
#include "host/data/queue_internal.h"
#include "platform/wait.h"
#include "tarvix/winapi.h"

namespace tvx::data {

namespace {

using std::memory_order_acquire;
using std::memory_order_acq_rel;

constexpr DWORD kWakeTimeoutMs = 400;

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

}  // namespace

void StopForwarding(Queue* q) {
  if (!q->wake_event) return;
  Word(q->closing).store(1, std::memory_order_release);
  SetEvent(q->wake_event);
  if (q->forwarder) {
    plat::WaitAndServe(q->forwarder, INFINITE);
    CloseHandle(q->forwarder);
    q->forwarder = nullptr;
  }
  CloseHandle(q->wake_event);
  q->wake_event = nullptr;
}

}  // namespace tvx::data

extern "C" {

int QueueBindKernel(Queue* q, QueueBoundFn still_bound, void* context) {
  using namespace tvx::data;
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
