// Each board's acquisition thread: it owns the board's message window, on
// which the acquisition handlers receive the queue notifications, and runs
// its message loop until the window is closed.
#pragma once
#include "pstat/pstat_record.h"

namespace tvx::pstat {

// Starts the thread and waits until its window exists (or could not be
// made); false when the thread could not be created.
bool StartAcquisitionThread(Pstat* p);
// Closes the window, waits for the thread to end and closes its handle.
void StopAcquisitionThread(Pstat* p);
void UnregisterAcquisitionClass();

}  // namespace tvx::pstat
