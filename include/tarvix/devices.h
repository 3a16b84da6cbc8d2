/* The host's registries of devices, as the driver libraries reach them:
 * the device class lists (what a library announced, with the operation
 * table through which the device is driven), the device error codes and
 * their messages, and what a driver library exports to the host. */
#ifndef TARVIX_DEVICES_H
#define TARVIX_DEVICES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Class list 0 holds potentiostats; lists 1 and 2 exist and stay empty. */
#define TVX_DEVICE_CLASSES 3
#define TVX_CLASS_PSTAT 0
#define TVX_DEVICE_NAME_SIZE 32

/* Appends a device (name cut to 31 characters); 0 when the index is
 * outside 0..2 or the entry cannot be made, else 1. */
int DeviceClassListAdd(int class_index, const char* name, void* handle, void* table);

/* Device error codes: 0xE0000000 plus an index into the message table. */
#define TVX_DEVERR_BASE 0xE0000000u
#define TVX_DEVERR_LOAD 0xE0000001u
#define TVX_DEVERR_IO_ADDRESS 0xE0000002u
#define TVX_DEVERR_USED_ADDRESS 0xE0000003u
#define TVX_DEVERR_MEMORY 0xE0000004u
#define TVX_DEVERR_NOT_RESPONDING 0xE0000005u
#define TVX_DEVERR_DRIVER_FULL 0xE0000006u
#define TVX_DEVERR_IRQ_LEVEL 0xE0000007u
#define TVX_DEVERR_IRQ_DEVICE 0xE0000008u
#define TVX_DEVERR_INITIALIZE 0xE0000009u
#define TVX_DEVERR_BOARD_NO 0xE000000Au
#define TVX_DEVERR_ACQ_MODE 0xE000000Bu
#define TVX_DEVERR_QUEUE 0xE000000Cu
#define TVX_DEVERR_CTRL_MODE 0xE000000Du
#define TVX_DEVERR_NO_SIGNAL 0xE000000Fu
#define TVX_DEVERR_SIGNAL_MODE 0xE0000010u
#define TVX_DEVERR_SIGNAL_END 0xE0000011u
#define TVX_DEVERR_EVENT 0xE0000012u
#define TVX_DEVERR_PCI_SERIAL_USED 0xE0000018u
#define TVX_DEVERR_PCI_NOT_FOUND 0xE0000019u
#define TVX_DEVERR_PCI_MEMORY 0xE000001Au

/* The message (a format with the device's name for %s) for the low 16 bits
 * of a device error code. Never none: a code outside the table gets a
 * message that names it (held per thread until the next such call). */
const char* ErrorFormat(int code);

/* What a driver library exports (by name, from its export table). */
typedef void* (*VEXDeviceNewFn)(const char* section);
typedef int (*VEXDeviceOpFn)(void* handle);
/* "VEXDeviceTable": initialize, shutDown, free, then a null entry. */
typedef struct VEXDeviceTableRec {
  VEXDeviceOpFn initialize;
  VEXDeviceOpFn shut_down;
  VEXDeviceOpFn free;
  VEXDeviceOpFn end;
} VEXDeviceTableRec;

#ifdef __cplusplus
}
#endif

#endif
