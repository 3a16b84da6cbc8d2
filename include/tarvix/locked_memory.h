/* Locked blocks: memory that the drivers may read and write at interrupt
 * time, held resident by the memory manager for as long as its allocation
 * request stays pending. Every block is preceded by its request record
 * (tarvix/devctl.h); the 64-bit word 32 bytes before a block holds the
 * block's system-space address. Blocks may be allocated and released from
 * any thread. */
#ifndef TARVIX_LOCKED_MEMORY_H
#define TARVIX_LOCKED_MEMORY_H

#include <stddef.h>
#include <stdint.h>

#include "tarvix/devctl.h"
#include "tarvix/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The memory manager device, open from start-up to exit; null when it
 * could not be opened. */
extern HANDLE GhVEXDRV;

/* A zero-filled locked block of size bytes, 16-byte aligned; none with the
 * thread's last error 0xE0000005 on failure. */
void* SystemAllocLocked(size_t size);
/* Fills the block with 0xCD and releases it; none is ignored. A block the
 * memory manager refuses to release stays allocated. */
void SystemFreeLocked(void* block);

/* The address under which the drivers reach a locked block. */
static inline uint64_t SystemAddressOf(const void* block) {
  return ((const TvxLockedRecord*)((const char*)block - TVX_LOCKED_HEADER))->system_address;
}

#define TVX_ERROR_LOCKED_ALLOC 0xE0000005u

#ifdef __cplusplus
}
#endif

#endif
