// The library's own list of the boards it created (the host's locked list),
// from load to unload.
#pragma once
#include "pstat/pstat_record.h"

namespace tvx::pstat {

bool DeviceListAdd(Pstat* p);
void DeviceListRemove(Pstat* p);
// False once the library is being unloaded.
bool DeviceListExists();
// The board created from the section (exact name), or none.
Pstat* DeviceBySection(const char* section);
// Whether a created board has this serial number (read as an integer).
bool SerialInUse(long serial);

// The signal tables the boards were given (lifecycle.cpp): made with their
// operations on first use; freed once no board is left.
void* SignalTables();
void FreeSignalTables();

}  // namespace tvx::pstat
