// The push button and check box control (class "Button"). BM_CLICK from
// code or from a front end (the user pressed it) sends WM_COMMAND with
// BN_CLICKED to the parent, unless the button is disabled; an auto check
// box toggles first. BM_GETCHECK / BM_SETCHECK keep the check state.
#pragma once
#include <optional>

#include "tarvix/wintypes.h"

namespace tvx::plat {

LRESULT ButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Static text (class "Static"): its window text is all it shows.
LRESULT StaticProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

struct ButtonState {
  int check = BST_UNCHECKED;
};
// Any thread. Null for a window that is not a live button.
std::optional<ButtonState> ButtonSnapshot(HWND window);

}  // namespace tvx::plat
