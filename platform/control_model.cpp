/*
 * Attaches and looks up control models in the window records under the user lock, and sends
 * control notifications to the parent.
 */
#include "platform/control_model.h"

#include "platform/send_message.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace tvx::plat {

void AttachModel(HWND window, std::shared_ptr<ControlModel> model) {
  std::lock_guard lock(UserLock());
  if (WindowRec* r = FindLocked(window)) r->model = std::move(model);
}

std::shared_ptr<ControlModel> ModelOf(HWND window) {
  std::lock_guard lock(UserLock());
  WindowRec* r = FindLocked(window);
  // A shared pointer is returned, so the model stays alive for the caller even if the record drops
  // it.
  return r ? r->model : nullptr;
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (parent)
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                static_cast<LPARAM>(control));
}

}  // namespace tvx::plat
