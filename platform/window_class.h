// The window class registry: a class name (case-insensitive) gives a
// window its default procedure, its extra bytes and its class style.
// Process-wide and thread-safe. The controls' classes ("Static", "Button",
// "ListBox", "ComboBox", STATUSCLASSNAME) are always registered.
#pragma once
#include <optional>
#include <string>

#include "tarvix/wintypes.h"

namespace tvx::plat {

struct WindowClassInfo {
  std::string name;
  WNDPROC proc = nullptr;
  int extra_bytes = 0;  // room for SetWindowLong/SetWindowLongPtr at 0, 4, ...
  UINT style = 0;
  HICON icon = 0;
};

// A nonzero atom, or 0: ERROR_CLASS_ALREADY_EXISTS, ERROR_INVALID_PARAMETER.
ATOM RegisterClass(const WindowClassInfo& info);
BOOL UnregisterClass(const char* name);
std::optional<WindowClassInfo> GetClassInfo(const char* name);

}  // namespace tvx::plat
