/*
 * Implements the button class. ButtonProc attaches a ButtonModel on WM_NCCREATE and then serves
 * button messages from it, after CommonControlMessage has had the first chance at each message.
 * Check state and icon live under the model's mutex, which is released before NotifyWindowChange
 * or NotifyParent runs. Automatic checkboxes, three-state boxes and radio buttons change their own
 * state on BM_CLICK, and an automatic radio button unchecks the other automatic radio buttons of
 * its group, which GroupOf finds from WS_GROUP styles.
 */
#include "platform/button.h"

#include <utility>

#include "platform/control_model.h"
#include "platform/window.h"
#include "platform/window_listener.h"

namespace tvx::plat {

namespace {
struct ButtonModel final : ControlModel {
  CommonControlState common;  // under mutex
  int check = BST_UNCHECKED;  // under mutex
  HICON icon = 0;             // under mutex
};

DWORD Type(HWND window) { return DWORD(GetWindowLongPtr(window, GWL_STYLE)) & BS_TYPEMASK; }

void SetCheck(HWND window, ButtonModel& m, int check) {
  {
    std::lock_guard lock(m.mutex);
    // Setting the value already held returns early, so no content change is reported.
    if (m.check == check) return;
    m.check = check;
  }
  NotifyWindowChange(window, WindowChange::kContent);
}

int GetCheck(ButtonModel& m) {
  std::lock_guard lock(m.mutex);
  return m.check;
}

void CheckInGroup(HWND window, ButtonModel& m) {
  for (HWND other : GroupOf(window)) {
    if (other == window || Type(other) != BS_AUTORADIOBUTTON) continue;
    if (auto om = ModelAs<ButtonModel>(other)) SetCheck(other, *om, BST_UNCHECKED);
  }
  SetCheck(window, m, BST_CHECKED);
}

void Click(HWND window, ButtonModel& m) {
  if (!IsWindowEnabled(window)) return;
  switch (Type(window)) {
    case BS_AUTOCHECKBOX: SetCheck(window, m, GetCheck(m) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    // Cycles unchecked, checked, indeterminate: 0 to 1 to 2, then back to 0.
    case BS_AUTO3STATE: SetCheck(window, m, (GetCheck(m) + 1) % 3); break;
    case BS_AUTORADIOBUTTON: CheckInGroup(window, m); break;
  }
  // A disabled button has returned above with no notice; every enabled click notifies the parent,
  // whatever the button's type.
  NotifyParent(window, BN_CLICKED);
}

// BM_SETSTYLE changes only the low word, as in Windows.
void SetStyle(HWND window, DWORD style) {
  DWORD old = DWORD(GetWindowLongPtr(window, GWL_STYLE));
  SetWindowLongPtr(window, GWL_STYLE, LONG_PTR((old & 0xFFFF0000u) | (style & 0xFFFFu)));
}
}  // namespace

std::vector<HWND> GroupOf(HWND control) {
  std::vector<HWND> siblings = GetChildren(GetParent(control));
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != control) ++at;
  // A control not found among its parent's children forms a group of its own.
  if (at == siblings.size()) return {control};
  auto starts_group = [&](size_t k) {
    // A group runs from a sibling with WS_GROUP (or the first sibling) up to the next such
    // sibling; with styles [G, -, -, G, -] and the control at index 2, the group is indexes 0 to
    // 2.
    return k == 0 || (DWORD(GetWindowLongPtr(siblings[k], GWL_STYLE)) & WS_GROUP) != 0;
  };
  size_t first = at;
  while (!starts_group(first)) --first;
  size_t end = at + 1;
  while (end < siblings.size() && !starts_group(end)) ++end;
  return {siblings.begin() + long(first), siblings.begin() + long(end)};
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) AttachModel(window, std::make_shared<ButtonModel>());
  auto model = ModelAs<ButtonModel>(window);
  // A window whose model is missing or of another type falls back to the default procedure.
  if (!model) return DefWindowProc(window, message, wparam, lparam);
  LRESULT result;
  if (CommonControlMessage(window, *model, model->common, message, wparam, lparam, &result)) return result;
  switch (message) {
    case BM_CLICK: Click(window, *model); return 0;
    case BM_GETCHECK: return GetCheck(*model);
    case BM_SETCHECK: SetCheck(window, *model, static_cast<int>(wparam)); return 0;
    case BM_GETSTATE: {
      std::lock_guard lock(model->mutex);
      return model->check | (model->common.focused ? BST_FOCUS : 0);
    }
    case BM_SETSTYLE: SetStyle(window, DWORD(wparam)); return 0;
    case BM_SETIMAGE: {
      if (wparam != IMAGE_ICON) return 0;
      HICON old;
      {
        std::lock_guard lock(model->mutex);
        old = std::exchange(model->icon, HICON(lparam));
      }
      NotifyWindowChange(window, WindowChange::kContent);
      return old;
    }
    case BM_GETIMAGE: {
      if (wparam != IMAGE_ICON) return 0;
      std::lock_guard lock(model->mutex);
      return model->icon;
    }
  }
  return DefWindowProc(window, message, wparam, lparam);
}

std::optional<ButtonState> ButtonSnapshot(HWND window) {
  auto model = ModelAs<ButtonModel>(window);
  if (!model) return std::nullopt;
  std::lock_guard lock(model->mutex);
  return ButtonState{model->check, model->icon, model->common.focused};
}

}  // namespace tvx::plat
