// The list box control (class "ListBox"): LB_ADDSTRING, LB_INSERTSTRING,
// LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT, LB_GETTEXT(LEN),
// LB_SET/GETTOPINDEX, LB_SET/GETCURSEL, LB_SET/GETITEMDATA,
// LB_FINDSTRINGEXACT, and TVX_WM_USERSELECT from a front end (notifies the
// parent with LBN_SELCHANGE when the style has LBS_NOTIFY).
// LB_GETTEXT trusts the buffer to hold LB_GETTEXTLEN + 1 chars, as Windows does.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarvix/wintypes.h"

namespace tvx::plat {

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

struct ListBoxState {
  std::vector<std::string> items;  // from the index asked for to the end
  int count = 0;
  int top_index = 0;
  int selection = -1;
  // Changes whenever items other than at the end are added or removed; while
  // it stays the same a front end may fetch only the new items at the end.
  uint64_t layout = 0;
};

// Any thread. Null for a window that is not a live list box.
std::optional<ListBoxState> ListBoxSnapshot(HWND window, int first = 0);

}  // namespace tvx::plat
