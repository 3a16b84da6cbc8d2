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

// A counted reference to the event behind a handle, which stays usable
// after the handle is closed (a driver keeps one); null, with last error
// ERROR_INVALID_HANDLE, when the handle is not an event.
std::shared_ptr<KernelObject> ReferenceEvent(HANDLE event);
// Sets an event held by such a reference.
void SetEventObject(KernelObject& event);

}  // namespace tvx::plat
