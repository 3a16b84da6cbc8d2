/*
 * Defines the tool bar once, as a static table built on the first call. Entries whose command is 0
 * mark the gaps between button groups. ToolTipOf searches the same table, so a tip and its button
 * always come from one entry.
 */
#include "host/shell/tool_bar.h"

#include "host/config/shell_link.h"

namespace tvx {

const std::vector<ToolButton>& ToolBarButtons() {
  using namespace shell;
  // A function-local static is built on first use and then shared, so every caller gets the same
  // vector and its pointers stay valid.
  static const std::vector<ToolButton> buttons = {
      {kCmdNewEditor, "New File", "N"},
      {kCmdOpen, "Open a File", "O"},
      {kCmdSave, "Save Current File", "S"},
      {kCmdSaveAll, "Save All Files", "SA"},
      {kCmdPrint, "Print Current", "P"},
      {0, nullptr, nullptr},
      {kCmdCut, "Cut", "X"},
      {kCmdCopy, "Copy", "C"},
      {kCmdPaste, "Paste", "V"},
      {kCmdUndo, "Undo", "U"},
      {0, nullptr, nullptr},
      {kCmdFind, "Search for Text", "F"},
      {kCmdFindPrevious, "Repeat Search Up", "F\u2191"},
      {kCmdFindNext, "Repeat Search Down", "F\u2193"},
      {0, nullptr, nullptr},
      {kCmdTestScript, "Test Script", "T"},
      {kCmdCurrentScript, "Run Current", "R"},
      {kCmdNamedScript, "Run Named Script", "RN"},
      {kCmdStartAnalysis, "Start Analysis", "A"},
      {0, nullptr, nullptr},
      {kCmdCascade, "Cascade Windows", "Ca"},
      {kCmdTile, "Tile Windows", "Ti"},
      {kCmdMinimizeAll, "Minimize All Windows", "Mi"},
      {0, nullptr, nullptr},
      {kCmdHelpContents, "Help Contents", "?"},
  };
  return buttons;
}

const char* ToolTipOf(WORD command) {
  // A command of 0 is refused, so asking for a separator's tip gives null instead of the first
  // separator's null tip.
  for (const ToolButton& b : ToolBarButtons())
    if (b.command == command && command != 0) return b.tip;
  return nullptr;
}

}  // namespace tvx
