// The state of a control window beyond its record (items, selection, parts).
// Written by the control's procedure on the owner thread, read by snapshots
// from any thread; both under the model's own mutex, which is held only to
// copy or change the state, never while calling out.
#pragma once
#include <memory>
#include <mutex>

#include "tarvix/wintypes.h"

namespace tvx::plat {

class ControlModel {
 public:
  virtual ~ControlModel() = default;
  mutable std::mutex mutex;
};

void AttachModel(HWND window, std::shared_ptr<ControlModel> model);
std::shared_ptr<ControlModel> ModelOf(HWND window);

template <class T>
std::shared_ptr<T> ModelAs(HWND window) {
  return std::dynamic_pointer_cast<T>(ModelOf(window));
}

// Sends WM_COMMAND with a notification code to the control's parent.
void NotifyParent(HWND control, WORD code);

}  // namespace tvx::plat
