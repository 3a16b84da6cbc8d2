// The device class lists: what each driver library announced from inside
// VEXDeviceNew, by class, with the operation table that drives the device.
// The lists are made and freed on the main thread, around every runner's
// life; runner threads only read them, each query under the list's own lock.
// Entries live until exit, so a pointer a query returns stays valid while
// any script runs.
#pragma once
#include <cstdint>

#include "tarvix/devices.h"

namespace tvx {

struct DeviceClassEntry {
  char name[TVX_DEVICE_NAME_SIZE];  // the INI section, cut to 31 characters
  void* handle;
  void* table;
};

// Makes the three lists (those not made yet); false when one cannot be made.
bool DeviceClassListsCreate();
// Frees every entry and every list.
void DeviceClassListsFree();

// Drops and frees every entry of the device: a device the host discards
// must leave nothing that points at it or into its library.
void DeviceClassListRemoveHandle(void* handle);

// 0 for an index outside 0..2 or a list not made.
uint32_t DeviceClassListCount(int class_index);
// The first entry whose name equals `name` over 32 characters, or none.
DeviceClassEntry* DeviceClassListFind(int class_index, const char* name);
// The entry at `position`, or none.
DeviceClassEntry* DeviceClassListGet(int class_index, uint32_t position);
// Copies the name of the entry at `position` into `name` (32 characters);
// false and an empty text when there is none.
bool DeviceClassListGetName(int class_index, uint32_t position, char name[TVX_DEVICE_NAME_SIZE]);

}  // namespace tvx
