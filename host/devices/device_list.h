// The device list: the driver libraries the host loaded at start-up and the
// devices they made, in load order; what must be shut down and unloaded at
// exit. Main thread only, before the first runner starts and after the
// last one ended.
#pragma once
#include "tarvix/devices.h"

namespace tvx {

// Loads every device named under [DeviceList] of KORVEL.INI. Each failure
// is an error box over the main window and loading goes on with the next
// device.
void DeviceListBuild();
// Shuts down, frees and unloads every device, then frees the device list
// and the class lists.
void DeviceListFree();

// Loaded devices, for tests.
unsigned DeviceListCount();

}  // namespace tvx
