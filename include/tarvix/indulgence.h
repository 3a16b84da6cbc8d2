/* Releasing the sender of a message early. */
#ifndef TARVIX_INDULGENCE_H
#define TARVIX_INDULGENCE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* While the calling thread handles a message sent from another thread:
 * answers the sender now with result, so it runs on, and returns 1; else 0.
 * For handlers that take long. */
int Indulgence(intptr_t result);

#ifdef __cplusplus
}
#endif

#endif
