// Closing the main window, on its thread: Exit asks every runner whether to
// stop (its abort question); the end of the session tells every runner to
// stop. Once no runner is left the settings kept at exit (SaveRecentLists)
// are written and the main window's loop ends. A No to any question keeps
// the program running with all its windows.
#pragma once
#include "tarvix/wintypes.h"

namespace tvx {

// WM_CLOSE (session_ends false) or WM_ENDSESSION with a nonzero flag (true).
void BeginClose(bool session_ends);
// A child that appears while closing is asked or told as the others were.
void CloseNewChild(HWND child);
// An abort question closed with this answer (IDYES, IDNO, or 0 when its
// runner went first).
void CloseQuestionAnswered(int answer);
// Called whenever a runner may have ended: ends the loop when closing and
// no runner is left.
void FinishCloseWhenDone();
// The main window was destroyed: forget any close in progress.
void ResetClose();

}  // namespace tvx
