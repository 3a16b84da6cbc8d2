// The host's side of the memory manager: the device is opened once at
// start-up (before the interrupt client and the device list) and closed at
// exit; SystemAllocLocked and SystemFreeLocked (tarvix/locked_memory.h) go
// through it. Main thread.
#pragma once
#include "tarvix/types.h"

namespace tvx {

// Opens "\\.\memdrvdevice0" into GhVEXDRV. On failure shows "Unable to
// access Korvel Potentiostat Memory Manager-Error No %d" over `owner` and
// returns false.
bool MemoryManagerOpen(TvxWindow owner);
// Closes GhVEXDRV; blocks still held are cancelled by the driver, and
// SystemFreeLocked then only frees their memory.
void MemoryManagerClose();

}  // namespace tvx
