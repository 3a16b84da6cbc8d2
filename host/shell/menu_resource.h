// The main menu resource TARVIX: the menus of the bar and their fixed items.
// The recent lists are added at the end of their menus at run time
// (RecentScriptItems in main_window.h). Immutable; any thread.
#pragma once
#include <vector>

#include "host/shell/main_menu.h"

namespace tvx {

struct MenuItem {
  WORD command;      // 0: a separator
  const char* text;  // "\t" parts show the item's key
};

struct MenuDef {
  MainMenuId id;
  const char* title;
  std::vector<MenuItem> items;
};

const std::vector<MenuDef>& MainMenuResource();

}  // namespace tvx
