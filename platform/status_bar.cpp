/*
 * Runs the status bar control. StatusBarProc attaches a StatusModel at WM_NCCREATE and passes
 * status messages to Handle. Handle works on the model's part list under its mutex and sets
 * *changed when the content changes, after which the procedure notifies listeners. WM_SETTEXT
 * updates part 0 and then also goes to DefWindowProc. StatusBarSnapshot copies the parts under the
 * same mutex for other threads.
 */
#include "platform/status_bar.h"

#include <cstring>

#include "platform/control_model.h"
#include "platform/window.h"
#include "platform/window_listener.h"

namespace tvx::plat {

namespace {
struct StatusModel final : ControlModel {
  // One part to start with, reaching to the window's edge.
  std::vector<StatusPart> parts{1};  // under mutex
};

LRESULT Handle(StatusModel& m, UINT message, WPARAM wparam, LPARAM lparam, bool* changed) {
  std::lock_guard lock(m.mutex);
  // The low byte of wparam selects the part and the high byte carries SBT_ flags: 0x0102 means
  // part 2 with flags 0x0100.
  auto part = static_cast<size_t>(wparam & 0xFF);
  bool valid = part < m.parts.size();
  switch (message) {
    case SB_SETPARTS: {
      auto n = static_cast<size_t>(wparam);
      const int* edges = reinterpret_cast<const int*>(lparam);
      // Between 1 and kStatusBarMaxParts parts are allowed, and a null edge array is refused.
      if (n == 0 || n > kStatusBarMaxParts || !edges) return FALSE;
      // Shrinking drops the trailing parts with their text and icon, and growing adds default
      // parts.
      m.parts.resize(n);  // texts of the parts that remain are kept
      for (size_t i = 0; i < n; ++i) m.parts[i].right_edge = edges[i];
      *changed = true;
      return TRUE;
    }
    case SB_GETPARTS: {
      int* out = reinterpret_cast<int*>(lparam);
      // Copies at most wparam edges and always returns the part count, so a null buffer asks only
      // for the count.
      for (size_t i = 0; out && i < std::min<size_t>(wparam, m.parts.size()); ++i) out[i] = m.parts[i].right_edge;
      return static_cast<LRESULT>(m.parts.size());
    }
    case SB_SETTEXT:
    case WM_SETTEXT: {
      // WM_SETTEXT always targets part 0 and clears its flags.
      if (message == WM_SETTEXT) part = 0, valid = true;
      if (!valid) return FALSE;
      const char* t = reinterpret_cast<const char*>(lparam);
      m.parts[part].text = t ? t : "";
      m.parts[part].flags = message == SB_SETTEXT ? static_cast<WORD>(wparam & 0xFF00) : 0;
      *changed = true;
      return TRUE;
    }
    case SB_GETTEXT:
    case SB_GETTEXTLENGTH: {
      if (!valid) return 0;
      const StatusPart& p = m.parts[part];
      if (message == SB_GETTEXT && lparam)
        std::memcpy(reinterpret_cast<char*>(lparam), p.text.c_str(), p.text.size() + 1);
      // The length goes in the low word and the flags in the high word: "Ready" with no flags
      // gives 5.
      return MAKELRESULT(p.text.size(), p.flags);
    }
    case SB_SETICON:
      if (!valid) return FALSE;
      m.parts[part].icon = static_cast<HICON>(lparam);
      *changed = true;
      return TRUE;
    // 0 for a part that does not exist.
    case SB_GETICON: return valid ? m.parts[part].icon : 0;
  }
  return 0;
}

bool IsStatusMessage(UINT message) {
  switch (message) {
    case SB_SETPARTS: case SB_GETPARTS: case SB_SETTEXT: case SB_GETTEXT:
    case SB_GETTEXTLENGTH: case SB_SETICON: case SB_GETICON:
      return true;
  }
  return false;
}
}  // namespace

LRESULT StatusBarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) AttachModel(window, std::make_shared<StatusModel>());
  auto model = ModelAs<StatusModel>(window);
  // Before WM_NCCREATE, or for a window with no status model, everything goes to the default
  // procedure.
  if (!model) return DefWindowProc(window, message, wparam, lparam);
  bool changed = false;
  LRESULT r;
  if (IsStatusMessage(message)) {
    r = Handle(*model, message, wparam, lparam, &changed);
  } else if (message == WM_SETTEXT) {
    Handle(*model, message, wparam, lparam, &changed);
    // Handle's result is discarded and DefWindowProc's result is returned.
    r = DefWindowProc(window, message, wparam, lparam);
  } else {
    return DefWindowProc(window, message, wparam, lparam);
  }
  if (changed) NotifyWindowChange(window, WindowChange::kContent);
  return r;
}

std::optional<StatusBarState> StatusBarSnapshot(HWND window) {
  auto model = ModelAs<StatusModel>(window);
  if (!model) return std::nullopt;
  std::lock_guard lock(model->mutex);
  return StatusBarState{model->parts};
}

}  // namespace tvx::plat
