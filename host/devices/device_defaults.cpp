#include "host/devices/device_defaults.h"

#include "host/config/settings.h"
#include "platform/profile.h"

namespace tvx {

void InstallDeviceDefaults() {
  // The serial number is the one the default simulated PCI board carries.
  plat::IniDocument keys = plat::IniDocument::Parse(
      "[DeviceList]\n"
      "Pstat1=\n"
      "Pstat2=\n"
      "[Pstat1]\n"
      "VEXDriver=orca\n"
      "Label=Sim ISA Pstat\n"
      "[Pstat2]\n"
      "VEXDriver=narwhal\n"
      "SerialNo=12345\n"
      "Label=Sim PCI Pstat\n");
  plat::SetProfileDefaults(GszProfile, "DeviceList", keys);
}

void RemoveDeviceDefaults() { plat::SetProfileDefaults(GszProfile, "DeviceList", plat::IniDocument{}); }

}  // namespace tvx
