// What the queue's parts share besides the header layout: atomic views of
// its words, the posting of status messages, and the forwarding thread's end.
#pragma once
#include <atomic>
#include <cstdint>

#include "tarvix/queue.h"

namespace tvx::data {

inline std::atomic_ref<uint32_t> Word(uint32_t& w) { return std::atomic_ref<uint32_t>(w); }

// Posts the status to the reader; false when nobody is notified or the post
// failed.
bool PostStatus(Queue* q, uint32_t code);
// Status 1 on the notified flag's change from 0 to 1. A failed post clears
// the flag again, so the next record tries anew rather than nobody ever
// being woken.
void NotifyDataReady(Queue* q);
// Ends the forwarding thread of a kernel-fed queue, waits for it and closes
// its handle and the wake event. Nothing for a queue fed from user mode.
void StopForwarding(Queue* q);

}  // namespace tvx::data
