// The control classes every process has, registered with the class registry
// before any other class, and what the controls of this layer share: the
// font they were given and whether they hold the focus (a front end cannot
// ask another thread's GetFocus, so the model keeps it).
#pragma once
#include <optional>
#include <vector>

#include "platform/control_model.h"
#include "platform/window_class.h"

namespace tvx::plat {

inline constexpr const char* kStaticClass = "Static";
inline constexpr const char* kButtonClass = "Button";
inline constexpr const char* kEditClass = "Edit";
inline constexpr const char* kListBoxClass = "ListBox";
inline constexpr const char* kScrollBarClass = "ScrollBar";
inline constexpr const char* kComboBoxClass = "ComboBox";
inline constexpr const char* kDialogClass = "#32770";

std::vector<WindowClassInfo> SystemControlClasses();

// The class name of a dialog template's class ordinal (0x80 .. 0x85); null
// for any other.
const char* ClassOfOrdinal(int ordinal);

// Under the model's mutex.
struct CommonControlState {
  HANDLE font = nullptr;
  bool focused = false;
};

// WM_SETFONT, WM_GETFONT, WM_SETFOCUS, WM_KILLFOCUS and TVX_WM_USERFOCUS,
// handled alike by every control of this layer; false for other messages.
// `common` lives in `model` and is guarded by its mutex.
bool CommonControlMessage(HWND window, ControlModel& model, CommonControlState& common, UINT message,
                          WPARAM wparam, LPARAM lparam, LRESULT* result);

// Static text (class "Static"): its window text is all it shows; an SS_ICON
// static shows the icon of STM_SETICON instead.
LRESULT StaticProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
struct StaticState {
  HICON icon = 0;
  bool focused = false;
};
std::optional<StaticState> StaticSnapshot(HWND window);

// The scroll bar control (class "ScrollBar"): SBM_SETRANGE(REDRAW),
// SBM_GETRANGE, SBM_SETPOS, SBM_GETPOS. The user's actions come as
// TVX_WM_USERSCROLL and go to the parent as WM_VSCROLL (SBS_VERT) or
// WM_HSCROLL; as in Windows the parent, not the bar, moves the thumb.
LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
struct ScrollBarState {
  int min = 0, max = 100, pos = 0;
  bool focused = false;
};
std::optional<ScrollBarState> ScrollBarSnapshot(HWND window);

}  // namespace tvx::plat
