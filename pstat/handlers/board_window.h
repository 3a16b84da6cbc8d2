// The board's message window while a handler's run holds it: the
// procedure that serves the queue notifications and the commands, and the
// drain of the device-side queue into the curve queue.
#pragma once
#include "pstat/handlers/acquisition.h"
#include "tarvix/types.h"

namespace tvx::pstat {

inline constexpr UINT kCommandMessage = WM_USER + 1;   // WPARAM: the command
inline constexpr UINT kStopMessage = WM_USER + 8;
inline constexpr UINT kQueueMessage = WM_USER + 20;    // WPARAM: the queue status
inline constexpr WPARAM kCommandSkip = 4;
inline constexpr WPARAM kCommandPoint = 7;

// Runner's thread, at Run: installs the handler's procedure with the object
// as the window's user data. False (last error set) when the board has no
// window, another run holds it, or the run's marker could not be posted.
bool TakeWindow(Acquisition& a);
// Gives the window its procedure back; nothing when the run does not hold it.
void ReleaseWindow(Acquisition& a);
// Returns once the acquisition thread has finished the message it was
// serving, so that nothing of an idle object is in use there any more.
void SyncWithWindow(const Acquisition& a);
bool OnAcquisitionThread(const Acquisition& a);

// The Stop proper, on the acquisition thread (or with no thread left):
// nothing once the run is over. Posts the end to the curve queue.
void StopHere(Acquisition& a);

}  // namespace tvx::pstat
