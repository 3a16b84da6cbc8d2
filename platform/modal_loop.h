// Modal loops for dialogs and message boxes: a nested message loop on the
// window's thread that runs until EndModalLoop, the window's death or a quit
// request (which is posted again for the outer loop).
#pragma once
#include "platform/accelerator.h"

namespace tvx::plat {

// Runs on the thread that owns `window`. `disable` (may be 0) is disabled
// for the time of the loop, as a dialog's owner is. Accelerators of
// `accel` (may be null) go to `window`. Returns the EndModalLoop result, or
// -1 when the loop ended otherwise.
intptr_t RunModalLoop(HWND window, HWND disable, const AcceleratorTable* accel);
// Any thread: ends the modal loop of `window` with `result`.
BOOL EndModalLoop(HWND window, intptr_t result);

}  // namespace tvx::plat
