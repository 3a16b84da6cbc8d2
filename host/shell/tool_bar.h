// The main window's tool bar: its buttons in order, with separators, and
// their tool tips. A button is enabled exactly when its command's menu item
// is (main_menu.h), so the two never disagree. Immutable; any thread.
#pragma once
#include <vector>

#include "tarvix/wintypes.h"

namespace tvx {

struct ToolButton {
  WORD command;        // 0: a separator
  const char* tip;     // the tool tip
  const char* glyph;   // short text for a front end that has no image for it
};

const std::vector<ToolButton>& ToolBarButtons();
// The tool tip of a command's button, or null when it has none.
const char* ToolTipOf(WORD command);

}  // namespace tvx
