// The combo box control (class "ComboBox"), modelled as a drop-down list:
// CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,
// CB_GETCOUNT, CB_GETLBTEXT(LEN), CB_SET/GETCURSEL, CB_SET/GETITEMDATA,
// CB_FINDSTRINGEXACT; its window text is the selected item. A front end
// reports the user's choice with TVX_WM_USERSELECT, which selects and sends
// CBN_SELCHANGE to the parent (CB_SETCURSEL from code does not).
// CB_GETLBTEXT trusts the buffer to hold CB_GETLBTEXTLEN + 1 chars.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/item_list.h"

namespace tvx::plat {

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

struct ComboBoxState {
  std::vector<ListItem> items;
  int selection = -1;
};

// Any thread. Null for a window that is not a live combo box.
std::optional<ComboBoxState> ComboBoxSnapshot(HWND window);

}  // namespace tvx::plat
