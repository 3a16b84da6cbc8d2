// The devices a KORVEL.INI without a [DeviceList] section stands for: the
// two simulated boards the program brings along, one of each family. A
// user who wants no devices writes an empty [DeviceList] section.
#pragma once

namespace tvx {

// Makes KORVEL.INI read as holding the default device sections while it
// has no [DeviceList] of its own (keys it does have win). Nothing is
// written to the file.
void InstallDeviceDefaults();
void RemoveDeviceDefaults();

}  // namespace tvx
