// Change notifications for front ends. The listener runs on the thread
// that made the change (usually the window's owner) right after it, with
// no lock of the layer held. It must not block and must not call back into
// anything that waits on another thread: a front end typically records the
// window and wakes its own event loop, which then reads snapshots
// (GetWindowInfo, the controls' Snapshot functions).
#pragma once
#include <functional>

#include "tarvix/wintypes.h"

namespace tvx::plat {

enum class WindowChange {
  kCreated,    // after WM_CREATE succeeded
  kDestroyed,  // the handle is already dead
  kText,       // the window text
  kState,      // enabled, visible, focus, position or size
  kStructure,  // parent or children
  kContent,    // a control's items, selection, parts or icons
};

using WindowListener = std::function<void(HWND, WindowChange)>;

// Installs the listener (empty: none).
void SetWindowListener(WindowListener listener);
void NotifyWindowChange(HWND window, WindowChange change);

}  // namespace tvx::plat
