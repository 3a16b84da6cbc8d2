/*
 * Turns key messages into WM_COMMAND through an accelerator table. Modifiers folds the TVX_KEY_*
 * bits of a key message's lParam into accelerator flags, Find returns the command of the first
 * entry that matches, and TranslateAccelerator sends that command synchronously to the window.
 */
#include "platform/accelerator.h"

#include "platform/send_message.h"

namespace tvx::plat {

namespace {
BYTE Modifiers(LPARAM lparam) {
  BYTE m = 0;
  if (lparam & TVX_KEY_SHIFT) m |= FSHIFT;
  if (lparam & TVX_KEY_CONTROL) m |= FCONTROL;
  if (lparam & TVX_KEY_ALT) m |= FALT;
  return m;
}
}  // namespace

std::optional<WORD> AcceleratorTable::Find(const MSG& msg) const {
  bool virt;
  switch (msg.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: virt = true; break;
    case WM_CHAR: case WM_SYSCHAR: virt = false; break;
    default: return std::nullopt;
  }
  BYTE mods = Modifiers(msg.lParam);
  for (const Accel& a : entries_) {
    if (((a.flags & FVIRTKEY) != 0) != virt || a.key != msg.wParam) continue;
    // Virtual keys need Shift, Control and Alt to equal the entry's flags exactly, while
    // characters compare Alt only, so Shift or Control held with a character are ignored.
    if (virt && (a.flags & (FSHIFT | FCONTROL | FALT)) != mods) continue;
    if (!virt && ((a.flags & FALT) != 0) != ((mods & FALT) != 0)) continue;
    return a.command;
  }
  return std::nullopt;
}

bool TranslateAccelerator(HWND window, const AcceleratorTable& table, const MSG& msg) {
  std::optional<WORD> command = table.Find(msg);
  if (!command || !window) return false;
  SendMessage(window, WM_COMMAND, MAKEWPARAM(*command, 1), 0);
  return true;
}

LPARAM KeyLParam(bool shift, bool control, bool alt) {
  // Bit 0 gives a repeat count of one, as in a Windows key message.
  return 1 | (shift ? TVX_KEY_SHIFT : 0) | (control ? TVX_KEY_CONTROL : 0) | (alt ? TVX_KEY_ALT : 0);
}

}  // namespace tvx::plat
