/* Circular buffers of fixed-size elements, and the chain of decimating
 * low-pass FIR stages that the streaming noise acquisition runs its samples
 * through. Exported by the potentiostat driver libraries; packages find the
 * functions there by name.
 *
 * A buffer keeps the last `capacity` elements written. CB_Enque hands out
 * the slot to fill in place (the oldest element once the buffer is full), so
 * no element is copied twice. Once full, the write position is also the
 * position of the oldest element, which is where the filters start.
 *
 * Thread: a buffer or chain belongs to the one thread that fills it (the
 * board's acquisition thread for the chain of an acquisition); nothing here
 * locks. The storage is allocated once, at creation, in locked memory.
 *
 * A null buffer, an index beyond the buffer, a buffer that cannot be
 * filtered or an order without coefficients is refused: the function
 * returns null or 0 (or does nothing) instead. */
#ifndef TARVIX_CIRC_BUFFER_H
#define TARVIX_CIRC_BUFFER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CircBuffer CircBuffer;

/* The streaming record: what the sampling routine produces and what every
 * filter stage reads and writes. A filtered element carries only the range
 * and the two values; its other bytes are 0. */
typedef struct EsaElement {
  uint8_t head[4];
  uint8_t range; /* the IE range the sample was taken in */
  uint8_t reserved[11];
  float current; /* amperes */
  float voltage; /* volts */
  uint8_t tail[8];
} EsaElement;

/* A filter chain: 73-tap stages that each divide the rate by their
 * decimation, then a final stage of the chosen order that halves it. */
typedef struct EsaFilter {
  CircBuffer* first; /* the other stages follow through CB_NextFilterStage */
  uint32_t stages;   /* including the final one */
  double delay;      /* seconds from an input step until the output has settled */
} EsaFilter;

/* A plain buffer (decimation 0, stage filter); null when either size is 0
 * or the memory cannot be had. */
CircBuffer* CircBufferCreate(uint32_t element_size, uint32_t capacity);
/* Releases the buffer with its elements; null is ignored. */
void CB_Delete(CircBuffer* b);

/* The slot at the write position, to be filled by the caller; the position
 * moves on and the count grows until it reaches the capacity. */
void* CB_Enque(CircBuffer* b);
/* The element at an absolute position 0 ... capacity - 1. */
void* CB_Deque(CircBuffer* b, uint32_t position);
/* The write position; the element count goes to *count when count is given. */
uint32_t CB_Tail(CircBuffer* b, uint32_t* count);
uint32_t CB_Length(CircBuffer* b);
uint32_t CB_MaxLength(CircBuffer* b);
/* 1 when the count has reached the capacity. */
int32_t CB_StageFull(CircBuffer* b);
/* Elements between the read position and the write position: 0 for an
 * empty buffer, the capacity when the write position has come round to it. */
uint32_t CB_Size(CircBuffer* b);
/* Empties the buffer; 1, or 0 for a null buffer. */
int32_t CB_Reset(CircBuffer* b);

/* The stage's decimation: it gives an output every that many inputs. */
uint32_t CB_IncrOutputCntr(CircBuffer* b);
void CB_ResetOutputCntr(CircBuffer* b);
uint32_t CB_OutputFreq(CircBuffer* b);

/* Runs the buffer's filter over its elements (of at least 32 bytes) into
 * *out; out, or null when refused. */
EsaElement* CB_FilterFnc(EsaElement* out, CircBuffer* b);
CircBuffer* CB_NextFilterStage(CircBuffer* b);

/* A chain for samples at `rate` Hz to be delivered with bandwidth
 * `bandwidth` Hz (0 < 2 x bandwidth <= rate) through a final filter of
 * `order` (one of EsaFilterOrder's); the chain's delay in seconds goes to
 * *delay when given. Null when refused or out of memory. */
EsaFilter* EsaFilterCreate(double rate, double bandwidth, int32_t order, double* delay);
/* The final orders by index 0 ... 2: 17, 43, 68; 0 for another index. */
int32_t EsaFilterOrder(int32_t index);
/* Deletes every stage, then the chain; null is ignored. */
void EsaFilterDelete(EsaFilter* chain);

#ifdef __cplusplus
}
static_assert(sizeof(EsaElement) == 32 && offsetof(EsaElement, range) == 4 && offsetof(EsaElement, current) == 16 &&
                  offsetof(EsaElement, voltage) == 20,
              "the streaming record's layout");
#endif

#endif
