/* Control codes of the system's drivers and the buffers they take.
 *
 * Codes follow the standard layout: device type 0xEA60 in bits 16-31, any
 * access (bits 14-15 zero), function in bits 2-13, transfer method in bits
 * 0-1. Every request works on the caller's buffers in place except the
 * allocation request, whose output buffer is the whole request record.
 *
 * 64 bits: the drivers run in this process, and blocks they share with the
 * host hold addresses and handles. Those fields are widened to 64 bits
 * instead of truncating pointers, and the layouts below are checked at
 * compile time. The request record keeps the rule that the word 32 bytes
 * before a locked block holds the block's system-space address; it is a
 * 64-bit word, and the header is 64 bytes instead of 36. */
#ifndef TARVIX_DEVCTL_H
#define TARVIX_DEVCTL_H

#include <stddef.h>
#include <stdint.h>

#include "tarvix/wintypes.h"

#ifdef __cplusplus
extern "C" {
#define TVX_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define TVX_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

#define TVX_DEVICE_TYPE 0xEA60u
#define TVX_METHOD_OUT_DIRECT 2u
#define TVX_METHOD_NEITHER 3u
#define TVX_CTL_CODE(function, method) ((TVX_DEVICE_TYPE << 16) | ((uint32_t)(function) << 2) | (method))

/* memory manager */
#define TVX_IOCTL_ALLOCATE TVX_CTL_CODE(0x800, TVX_METHOD_OUT_DIRECT)
#define TVX_IOCTL_RELEASE TVX_CTL_CODE(0x806, TVX_METHOD_NEITHER)
/* board drivers */
#define TVX_IOCTL_READ_WORD TVX_CTL_CODE(0x801, TVX_METHOD_NEITHER)
#define TVX_IOCTL_WRITE_WORD TVX_CTL_CODE(0x802, TVX_METHOD_NEITHER)
#define TVX_IOCTL_READ_BYTE TVX_CTL_CODE(0x803, TVX_METHOD_NEITHER)
#define TVX_IOCTL_WRITE_BYTE TVX_CTL_CODE(0x804, TVX_METHOD_NEITHER)
#define TVX_IOCTL_ATTACH TVX_CTL_CODE(0x805, TVX_METHOD_NEITHER)
#define TVX_IOCTL_REARM TVX_CTL_CODE(0x807, TVX_METHOD_NEITHER)
#define TVX_IOCTL_GET_INTERRUPT TVX_CTL_CODE(0x808, TVX_METHOD_NEITHER)
#define TVX_IOCTL_SET_MODE TVX_CTL_CODE(0x809, TVX_METHOD_NEITHER)
#define TVX_IOCTL_SIGNAL_TABLE TVX_CTL_CODE(0x80B, TVX_METHOD_NEITHER)
#define TVX_IOCTL_EVENT_REFERENCE TVX_CTL_CODE(0x80C, TVX_METHOD_NEITHER)
#define TVX_IOCTL_PRODUCT_READ TVX_CTL_CODE(0x80F, TVX_METHOD_NEITHER)
#define TVX_IOCTL_PRODUCT_WRITE TVX_CTL_CODE(0x810, TVX_METHOD_NEITHER)

TVX_STATIC_ASSERT(TVX_IOCTL_ALLOCATE == 0xEA602002u, "allocation code");
TVX_STATIC_ASSERT(TVX_IOCTL_RELEASE == 0xEA60201Bu, "release code");
TVX_STATIC_ASSERT(TVX_IOCTL_READ_WORD == 0xEA602007u, "read-word code");
TVX_STATIC_ASSERT(TVX_IOCTL_WRITE_WORD == 0xEA60200Bu, "write-word code");
TVX_STATIC_ASSERT(TVX_IOCTL_READ_BYTE == 0xEA60200Fu, "read-byte code");
TVX_STATIC_ASSERT(TVX_IOCTL_WRITE_BYTE == 0xEA602013u, "write-byte code");
TVX_STATIC_ASSERT(TVX_IOCTL_ATTACH == 0xEA602017u, "attach code");
TVX_STATIC_ASSERT(TVX_IOCTL_REARM == 0xEA60201Fu, "re-arm code");
TVX_STATIC_ASSERT(TVX_IOCTL_GET_INTERRUPT == 0xEA602023u, "get-interrupt code");
TVX_STATIC_ASSERT(TVX_IOCTL_SET_MODE == 0xEA602027u, "set-mode code");
TVX_STATIC_ASSERT(TVX_IOCTL_SIGNAL_TABLE == 0xEA60202Fu, "signal-table code");
TVX_STATIC_ASSERT(TVX_IOCTL_EVENT_REFERENCE == 0xEA602033u, "event-reference code");
TVX_STATIC_ASSERT(TVX_IOCTL_PRODUCT_READ == 0xEA60203Fu, "product-data read code");
TVX_STATIC_ASSERT(TVX_IOCTL_PRODUCT_WRITE == 0xEA602043u, "product-data write code");

/* The host's interrupt-client requests. They are not in the layout above,
 * and the memory manager refuses them all. */
#define TVX_IRQ_GET_LIST 1u
#define TVX_IRQ_INSTALL 2u
#define TVX_IRQ_RESTORE 3u
#define TVX_IRQ_ENABLE 4u
#define TVX_IRQ_DISABLE 5u
#define TVX_IRQ_SETUP_DEVICE 11u
#define TVX_IRQ_RESET_DEVICE 12u

/* Internal requests of the interrupt manager. */
#define TVX_IRQDRV_REGISTER 1u
#define TVX_IRQDRV_UNREGISTER 2u

/* The request record of a locked block: this header, then the data. The
 * host allocates it and sends it whole as the output of the allocation
 * request, which stays pending for the life of the block; the memory
 * manager fills the addresses, the identity and the length, and writes the
 * caller address of the data into the data's first 8 bytes. The release
 * request takes the header (at least its first 64 bytes) as input. */
typedef struct TvxLockedRecord {
  OVERLAPPED overlapped;   /* the allocation request; its event is the host's */
  uint64_t system_address; /* the data as the drivers reach it */
  uint64_t caller_address; /* the data as the caller reaches it */
  uint64_t request_id;     /* the memory manager's identity of the request */
  uint64_t length;         /* header and data, in bytes */
} TvxLockedRecord;

#define TVX_LOCKED_HEADER 64u
/* The smallest data part: room for the address the driver writes there. */
#define TVX_LOCKED_MIN_DATA 8u

TVX_STATIC_ASSERT(sizeof(OVERLAPPED) == 32, "OVERLAPPED is 32 bytes on 64-bit");
TVX_STATIC_ASSERT(offsetof(TvxLockedRecord, overlapped) == 0, "record layout");
TVX_STATIC_ASSERT(offsetof(TvxLockedRecord, system_address) == TVX_LOCKED_HEADER - 32,
                  "the system address lies 32 bytes before the data");
TVX_STATIC_ASSERT(offsetof(TvxLockedRecord, caller_address) == 40, "record layout");
TVX_STATIC_ASSERT(offsetof(TvxLockedRecord, request_id) == 48, "record layout");
TVX_STATIC_ASSERT(offsetof(TvxLockedRecord, length) == 56, "record layout");
TVX_STATIC_ASSERT(sizeof(TvxLockedRecord) == TVX_LOCKED_HEADER, "record header size");

/* Input of the interrupt-client requests: a slot address and up to two
 * words (install: the level; set-up: two words; reset: one). */
typedef struct TvxIrqRequest {
  uint64_t slot;
  uint32_t word[2];
} TvxIrqRequest;

TVX_STATIC_ASSERT(sizeof(TvxIrqRequest) == 16, "interrupt-client request");

#ifdef __cplusplus
}
#endif

#endif
