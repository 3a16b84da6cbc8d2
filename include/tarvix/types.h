/* Small types shared by every layer of the host interface. */
#ifndef TARVIX_TYPES_H
#define TARVIX_TYPES_H

#include <stdint.h>

/* A window handle: an id with a generation count, so a stale handle names no
 * window at all instead of a newer one. 0 is no window. */
typedef uint32_t TvxWindow;

#define TVX_MAX_PATH 260
#define WM_USER 1024

#endif
