#include "platform/button.h"

#include "platform/control_model.h"
#include "platform/window.h"
#include "platform/window_listener.h"

namespace tvx::plat {

namespace {
struct ButtonModel final : ControlModel {
  int check = BST_UNCHECKED;  // under mutex
};

void SetCheck(HWND window, ButtonModel& m, int check) {
  {
    std::lock_guard lock(m.mutex);
    if (m.check == check) return;
    m.check = check;
  }
  NotifyWindowChange(window, WindowChange::kContent);
}

int GetCheck(ButtonModel& m) {
  std::lock_guard lock(m.mutex);
  return m.check;
}
}  // namespace

LRESULT ButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) AttachModel(window, std::make_shared<ButtonModel>());
  auto model = ModelAs<ButtonModel>(window);
  if (!model) return DefWindowProc(window, message, wparam, lparam);
  switch (message) {
    case BM_CLICK:
      if (!IsWindowEnabled(window)) return 0;
      if ((GetWindowLongPtr(window, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        SetCheck(window, *model, GetCheck(*model) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      NotifyParent(window, BN_CLICKED);
      return 0;
    case BM_GETCHECK: return GetCheck(*model);
    case BM_SETCHECK: SetCheck(window, *model, static_cast<int>(wparam)); return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProc(window, message, wparam, lparam);
}

std::optional<ButtonState> ButtonSnapshot(HWND window) {
  auto model = ModelAs<ButtonModel>(window);
  if (!model) return std::nullopt;
  return ButtonState{GetCheck(*model)};
}

}  // namespace tvx::plat
