/* Queues: rings of fixed-size records with exactly one producer (a thread,
 * or the drivers' sampling path) and one consumer, the thread that owns the
 * reader window. The producer never blocks and takes no lock; the consumer
 * is woken by a posted message.
 *
 * The block is a locked block (tarvix/locked_memory.h) whose header the
 * drivers read and write in place. 64 bits: the two handle fields are
 * widened to 8 bytes and the header to 64, so the records start on a cache
 * line; the window field stays 32 bits (window handles are 32-bit ids).
 * Each index has one writer; every word two sides touch is used as an
 * atomic with acquire and release ordering (and a sequentially consistent
 * pair for the wake-up, see host/data/queue.cpp).
 *
 * Calling order. Producer: QueueStartEnque; when it gives a slot, fill the
 * whole record in place; QueueEndEnque. Consumer, on status 1 or 5: repeat
 * QueueStartDeque, use the record, QueueEndDeque, until QueueStartDeque
 * gives none. Only that empty test re-arms the data-ready message, so the
 * consumer must drain to empty. Messages are (message, status, queue). */
#ifndef TARVIX_QUEUE_H
#define TARVIX_QUEUE_H

#include <stddef.h>
#include <stdint.h>

#include "tarvix/devctl.h"
#include "tarvix/types.h"
#include "tarvix/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Queue {
  TvxWindow reader;     /* receives the messages; 0: nobody is notified */
  uint32_t message;     /* the message number posted to the reader */
  uint32_t capacity;    /* record slots; at most capacity - 1 records are held */
  uint32_t read_index;  /* consumer */
  uint32_t write_index; /* producer */
  uint32_t record_size;
  uint32_t notified;    /* producer sets, consumer clears: a data-ready message is out */
  uint32_t dropped;     /* producer: enqueues refused because the queue was full */
  HANDLE wake_event;    /* kernel-fed queues: set by the drivers after raising a flag */
  uint32_t data_ready;  /* the drivers set, the forwarding thread clears: status 1 */
  uint32_t ended;       /* the same: status 2 */
  uint32_t last_data;   /* the same: status 5 */
  uint32_t closing;     /* QueueDelete: the forwarding thread ends */
  HANDLE forwarder;     /* the thread that turns the three flags into messages */
} Queue;

#define TVX_QUEUE_HEADER 64u
#define TVX_QUEUE_MESSAGE (WM_USER + 20)
#define QUEUE_STATUS_DATA 1
#define QUEUE_STATUS_END 2
#define QUEUE_STATUS_LAST 5

TVX_STATIC_ASSERT(offsetof(Queue, capacity) == 8, "queue layout");
TVX_STATIC_ASSERT(offsetof(Queue, read_index) == 12, "queue layout");
TVX_STATIC_ASSERT(offsetof(Queue, write_index) == 16, "queue layout");
TVX_STATIC_ASSERT(offsetof(Queue, notified) == 24, "queue layout");
TVX_STATIC_ASSERT(offsetof(Queue, wake_event) == 32, "queue layout");
TVX_STATIC_ASSERT(offsetof(Queue, data_ready) == 40, "queue layout");
TVX_STATIC_ASSERT(offsetof(Queue, last_data) == 48, "queue layout");
TVX_STATIC_ASSERT(offsetof(Queue, forwarder) == 56, "queue layout");
TVX_STATIC_ASSERT(sizeof(Queue) == TVX_QUEUE_HEADER, "queue header size");

/* Slot i of the records. */
static inline void* QueueSlot(Queue* q, uint32_t i) {
  return (char*)q + TVX_QUEUE_HEADER + (size_t)i * q->record_size;
}

/* None when the locked block cannot be had, or for a zero size or capacity. */
Queue* QueueNew(uint32_t record_size, uint32_t capacity, TvxWindow reader, uint32_t message);
/* Also re-arms the data-ready message for the new reader. */
void QueueSetReader(Queue* q, TvxWindow reader);

/* Producer. A full queue gives none and counts the refusal in `dropped`. */
void* QueueStartEnque(Queue* q);
/* Publishes the slot; posts status 1 unless a data-ready message is out. */
void QueueEndEnque(Queue* q);
/* The same; with flag set, posts status 5 first. */
void QueueEndEnqueEx(Queue* q, int flag);
/* Posts the status to the reader; nothing for no queue or no reader. */
void QueueStatus(Queue* q, uint32_t code);

/* Consumer. None when empty (which re-arms the data-ready message). */
void* QueueStartDeque(Queue* q);
void QueueEndDeque(Queue* q);

int QueueHasData(Queue* q);
uint32_t QueueDropCount(Queue* q);
/* Clears the reader, ends the forwarding thread and waits for it, closes
 * the event and frees the block; none is ignored. Call it on the consumer's
 * thread once no producer uses the queue any more. */
void QueueDelete(Queue* q);

/* ---- kernel-fed queues ---- */

/* Nonzero while the queue is still the one the drivers feed. */
typedef int (*QueueBoundFn)(void* context, Queue* q);
/* Clears the three flags, creates the wake event (auto reset) and starts
 * the forwarding thread: it waits on the event (400 ms at a time), ends
 * when `still_bound` says no or the queue is being deleted, and otherwise
 * turns the flags into status 1 (as QueueEndEnque would), 5 and 2, in that
 * order, clearing each before posting. 0 on failure. */
int QueueBindKernel(Queue* q, QueueBoundFn still_bound, void* context);
/* The drivers' side: publish a filled slot and raise the data-ready flag,
 * or raise the end or last-data flag (status 2 or 5); then the drivers'
 * deferred call sets the wake event. Nothing is posted from here. */
void QueueKernelEndEnque(Queue* q);
void QueueKernelRaise(Queue* q, uint32_t status);

#ifdef __cplusplus
}
#endif

#endif
