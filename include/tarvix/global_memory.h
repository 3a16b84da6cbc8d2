/* System memory for the libraries: zero-filled blocks outside the runner
 * heaps, blocks locked into physical memory, and reserved address ranges. */
#ifndef TARVIX_GLOBAL_MEMORY_H
#define TARVIX_GLOBAL_MEMORY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A zero-filled block, or none. */
void* GlobalAllocLocked(size_t size);
/* Frees a block of GlobalAllocLocked; none is ignored. */
void GlobalFreeLocked(void* block);

/* A zero-filled block that is also locked into physical memory; none when
 * either step fails, with nothing left allocated. */
void* GlobalAllocPageLocked(size_t size);
/* Unlocks and frees a block of GlobalAllocPageLocked; none is ignored. */
void GlobalFreePageLocked(void* block);

/* A read-write address range of size bytes whose pages are backed only once
 * they are first touched (reserved, committed on use); none on failure. */
void* VirtualAllocReserved(size_t size);
/* Releases a range of VirtualAllocReserved; none is ignored. */
void VirtualFreeReserved(void* address);

/* n rounded up to a multiple of 4. */
uintptr_t LpAlign(uintptr_t n);

#ifdef __cplusplus
}
#endif

#endif
