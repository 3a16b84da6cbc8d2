/* Millisecond intervals and the calendar clock, for the libraries. */
#ifndef TARVIX_TIMING_H
#define TARVIX_TIMING_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Stores the millisecond tick count in *mark and returns it. */
uint32_t tinit(uint32_t* mark);
/* Milliseconds since *mark was set; right across one wrap of the count. */
uint32_t telapsed(const uint32_t* mark);
/* Seconds since 1 January 1970 (64 bits: no wrap in 2038). */
int64_t tnow(void);

#ifdef __cplusplus
}
#endif

#endif
