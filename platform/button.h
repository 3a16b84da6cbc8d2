// The button control (class "Button"): push and default push buttons, check
// boxes and radio buttons. BM_CLICK from code or from a front end (the user
// pressed it) sends WM_COMMAND with BN_CLICKED to the parent, unless the
// button is disabled; an auto check box toggles first, and an auto radio
// button checks itself and unchecks the other auto radio buttons of its
// group (the run of siblings from a WS_GROUP control, or the first one, to
// the next WS_GROUP control). BM_GETCHECK / BM_SETCHECK keep the check
// state, BM_SETIMAGE / BM_GETIMAGE the icon of a BS_ICON button,
// BM_SETSTYLE the style (a dialog moves BS_DEFPUSHBUTTON with it).
#pragma once
#include <optional>

#include "platform/controls.h"
#include "tarvix/wintypes.h"

namespace tvx::plat {

LRESULT ButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

struct ButtonState {
  int check = BST_UNCHECKED;
  HICON icon = 0;
  bool focused = false;
};
// Any thread. Null for a window that is not a live button.
std::optional<ButtonState> ButtonSnapshot(HWND window);

// The siblings of `control` in its WS_GROUP run, itself included, in
// creation order.
std::vector<HWND> GroupOf(HWND control);

}  // namespace tvx::plat
