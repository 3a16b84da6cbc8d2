// The control classes every process has, registered with the class registry
// before any other class.
#pragma once
#include <vector>

#include "platform/window_class.h"

namespace tvx::plat {

inline constexpr const char* kStaticClass = "Static";
inline constexpr const char* kButtonClass = "Button";
inline constexpr const char* kListBoxClass = "ListBox";
inline constexpr const char* kComboBoxClass = "ComboBox";

std::vector<WindowClassInfo> SystemControlClasses();

}  // namespace tvx::plat
