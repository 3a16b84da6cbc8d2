// The status bar control (class STATUSCLASSNAME): SB_SETPARTS, SB_GETPARTS,
// SB_SETTEXT, SB_GETTEXT, SB_GETTEXTLENGTH, SB_SETICON, SB_GETICON;
// WM_SETTEXT sets part 0. Icons are opaque values the front end maps to
// pictures. SB_GETTEXT trusts the buffer to hold the text, as Windows does.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tarvix/wintypes.h"

namespace tvx::plat {

inline constexpr int kStatusBarMaxParts = 256;

LRESULT StatusBarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

struct StatusPart {
  int right_edge = -1;  // -1: to the window's edge
  std::string text;
  WORD flags = 0;  // SBT_*
  HICON icon = 0;
};

struct StatusBarState {
  std::vector<StatusPart> parts;
};

// Any thread. Null for a window that is not a live status bar.
std::optional<StatusBarState> StatusBarSnapshot(HWND window);

}  // namespace tvx::plat
