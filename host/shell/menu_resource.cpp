/*
 * Builds the fixed menu bar once, as a function-local static; an item with command 0 and empty
 * text is the File menu's separator.
 */
#include "host/shell/menu_resource.h"

#include "host/shell/shell_messages.h"

namespace tvx {

const std::vector<MenuDef>& MainMenuResource() {
  using namespace shell;
  static const std::vector<MenuDef> menus = {
      {kMenuFile, "&File", {{kCmdClose, "&Close"}, {0, ""}, {kCmdExit, "E&xit"}}},
      {kMenuExperiment, "&Experiment", {{kCmdNamedScript, "&Named Script...\tCtrl+N"}}},
      {kMenuWindow, "&Window", {{kCmdTile, "&Tile"}, {kCmdCascade, "&Cascade"}, {kCmdArrangeIcons, "&Arrange Icons"}}},
  };
  return menus;
}

}  // namespace tvx
