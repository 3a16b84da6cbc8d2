/*
 * Provides the table of built-in control classes, the mapping from dialog template ordinals to
 * class names, and the static and scroll bar controls. Each procedure attaches its model at
 * WM_NCCREATE and lets CommonControlMessage handle the font and focus messages shared by all
 * controls; then it handles its own messages. State changes happen under the model mutex, and the
 * content-change notification follows once that mutex is released.
 */
#include "platform/controls.h"

#include <algorithm>
#include <utility>

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/list_box.h"
#include "platform/send_message.h"
#include "platform/status_bar.h"
#include "platform/window.h"
#include "platform/window_listener.h"

namespace tvx::plat {

namespace {

struct StaticModel final : ControlModel {
  CommonControlState common;  // under mutex
  HICON icon = 0;
};

struct ScrollBarModel final : ControlModel {
  CommonControlState common;  // under mutex
  int min = 0, max = 100, pos = 0;
};

// Both ends set at once, in either order, as Windows takes them.
void SetRange(HWND window, ScrollBarModel& m, int min, int max) {
  {
    std::lock_guard lock(m.mutex);
    m.min = std::min(min, max);
    m.max = std::max(min, max);
    // Either order is accepted, and the position is pulled into the new range: SetRange(10, 0)
    // with pos 15 gives min 0, max 10, pos 10.
    m.pos = std::clamp(m.pos, m.min, m.max);
  }
  NotifyWindowChange(window, WindowChange::kContent);
}

int SetPos(HWND window, ScrollBarModel& m, int pos) {
  int old;
  {
    std::lock_guard lock(m.mutex);
    // Returns the old position. With range 0..100, SetPos(150) stores 100. No notification is sent
    // when the position does not change.
    old = std::exchange(m.pos, std::clamp(pos, m.min, m.max));
    if (old == m.pos) return old;
  }
  NotifyWindowChange(window, WindowChange::kContent);
  return old;
}

}  // namespace

std::vector<WindowClassInfo> SystemControlClasses() {
  // Only the dialog class reserves extra window bytes.
  return {
      {kStaticClass, StaticProc, 0, 0, 0},
      {kButtonClass, ButtonProc, 0, 0, 0},
      {kEditClass, EditProc, 0, 0, 0},
      {kListBoxClass, ListBoxProc, 0, 0, 0},
      {kScrollBarClass, ScrollBarProc, 0, 0, 0},
      {kComboBoxClass, ComboBoxProc, 0, 0, 0},
      {STATUSCLASSNAME, StatusBarProc, 0, 0, 0},
      {kDialogClass, DialogClassProc, kDialogExtraBytes, 0, 0},
  };
}

const char* ClassOfOrdinal(int ordinal) {
  switch (ordinal) {
    case DLG_BUTTON: return kButtonClass;
    case DLG_EDIT: return kEditClass;
    case DLG_STATIC: return kStaticClass;
    case DLG_LISTBOX: return kListBoxClass;
    case DLG_SCROLLBAR: return kScrollBarClass;
    case DLG_COMBOBOX: return kComboBoxClass;
    default: return nullptr;
  }
}

bool CommonControlMessage(HWND window, ControlModel& model, CommonControlState& common, UINT message,
                          WPARAM wparam, LPARAM, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_SETFONT: {
      std::lock_guard lock(model.mutex);
      common.font = reinterpret_cast<HANDLE>(wparam);
      return true;
    }
    case WM_GETFONT: {
      std::lock_guard lock(model.mutex);
      *result = reinterpret_cast<LRESULT>(common.font);
      return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      std::lock_guard lock(model.mutex);
      common.focused = message == WM_SETFOCUS;
      return true;
    }
    case TVX_WM_USERFOCUS:
      // A focus request from a front end is ignored for a disabled control.
      if (IsWindowEnabled(window)) SetFocus(window);
      return true;
    default: return false;
  }
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Attaching at WM_NCCREATE lets every later message find the model. A window with no static
  // model falls through to DefWindowProc.
  if (message == WM_NCCREATE) AttachModel(window, std::make_shared<StaticModel>());
  auto model = ModelAs<StaticModel>(window);
  if (!model) return DefWindowProc(window, message, wparam, lparam);
  LRESULT result;
  if (CommonControlMessage(window, *model, model->common, message, wparam, lparam, &result)) return result;
  switch (message) {
    case STM_SETICON: {
      HICON old;
      {
        std::lock_guard lock(model->mutex);
        // The previous icon is returned, and the change notification is sent after the mutex is
        // released.
        old = std::exchange(model->icon, HICON(wparam));
      }
      NotifyWindowChange(window, WindowChange::kContent);
      return old;
    }
    case STM_GETICON: {
      std::lock_guard lock(model->mutex);
      return model->icon;
    }
  }
  return DefWindowProc(window, message, wparam, lparam);
}

std::optional<StaticState> StaticSnapshot(HWND window) {
  auto model = ModelAs<StaticModel>(window);
  if (!model) return std::nullopt;
  std::lock_guard lock(model->mutex);
  return StaticState{model->icon, model->common.focused};
}

LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) AttachModel(window, std::make_shared<ScrollBarModel>());
  auto model = ModelAs<ScrollBarModel>(window);
  if (!model) return DefWindowProc(window, message, wparam, lparam);
  LRESULT result;
  if (CommonControlMessage(window, *model, model->common, message, wparam, lparam, &result)) return result;
  switch (message) {
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      // Both messages take min in wparam and max in lparam, and both send a notification.
      SetRange(window, *model, int(wparam), int(lparam));
      return 0;
    case SBM_GETRANGE: {
      std::lock_guard lock(model->mutex);
      // Either out pointer may be null, and is then skipped.
      if (auto* min = reinterpret_cast<int*>(wparam)) *min = model->min;
      if (auto* max = reinterpret_cast<int*>(lparam)) *max = model->max;
      return 0;
    }
    case SBM_SETPOS: return SetPos(window, *model, int(wparam));
    case SBM_GETPOS: {
      std::lock_guard lock(model->mutex);
      return model->pos;
    }
    case TVX_WM_USERSCROLL: {
      // A disabled bar ignores the user's scroll.
      if (!IsWindowEnabled(window)) return 0;
      // SBS_VERT picks vertical or horizontal. The scroll code from wparam and the position from
      // lparam are packed as the low and high words, and the bar's own position is left unchanged.
      UINT to = (GetWindowLongPtr(window, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
      if (HWND parent = GetParent(window))
        SendMessage(parent, to, MAKEWPARAM(WORD(wparam), WORD(lparam)), LPARAM(window));
      return 0;
    }
  }
  return DefWindowProc(window, message, wparam, lparam);
}

std::optional<ScrollBarState> ScrollBarSnapshot(HWND window) {
  auto model = ModelAs<ScrollBarModel>(window);
  if (!model) return std::nullopt;
  std::lock_guard lock(model->mutex);
  // All four fields are copied under one lock, so they are consistent with each other.
  return ScrollBarState{model->min, model->max, model->pos, model->common.focused};
}

}  // namespace tvx::plat
