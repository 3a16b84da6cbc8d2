// Events, manual- and auto-reset. Any thread may set, reset and wait.
#pragma once
#include "platform/handle.h"

namespace tvx::plat {

HANDLE CreateEvent(bool manual_reset, bool initially_set);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting now (all for manual reset, one for auto
// reset) and leaves the event reset.
BOOL PulseEvent(HANDLE event);

}  // namespace tvx::plat
