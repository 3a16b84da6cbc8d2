// Start-up and shut-down of the interrupt client. Main thread, after the
// memory manager device was opened and before the device list is built.
#pragma once
#include "tarvix/types.h"

namespace tvx {

// Allocates the four interrupt slots and checks the levels reserved under
// [InterruptList] of `profile`. Problems are shown as error boxes over
// `owner`; false after the first one. The device list is built either way.
bool IrqClientStartup(TvxWindow owner, const char* profile);
// Releases the slots.
void IrqClientShutdown();

}  // namespace tvx
