// Accelerator tables: a key with modifiers becomes a WM_COMMAND. Immutable
// once built, so one table may be shared by threads.
#pragma once
#include <optional>
#include <vector>

#include "tarvix/wintypes.h"

namespace tvx::plat {

struct Accel {
  BYTE flags;  // FVIRTKEY, FSHIFT, FCONTROL, FALT
  WORD key;    // a virtual key with FVIRTKEY, else a character
  WORD command;
};

class AcceleratorTable {
 public:
  AcceleratorTable() = default;
  explicit AcceleratorTable(std::vector<Accel> entries) : entries_(std::move(entries)) {}
  // The command of a key message (WM_KEYDOWN / WM_SYSKEYDOWN for virtual
  // keys, WM_CHAR / WM_SYSCHAR for characters). Modifiers must match exactly;
  // they come from the message's lParam (TVX_KEY_*).
  std::optional<WORD> Find(const MSG& msg) const;
  const std::vector<Accel>& entries() const { return entries_; }

 private:
  std::vector<Accel> entries_;
};

// Sends WM_COMMAND (MAKEWPARAM(command, 1), 0) to `window` when the message
// is an accelerator of the table; then the message is not to be dispatched.
bool TranslateAccelerator(HWND window, const AcceleratorTable& table, const MSG& msg);

// lParam of a key message with the given modifiers.
LPARAM KeyLParam(bool shift, bool control, bool alt);

}  // namespace tvx::plat
