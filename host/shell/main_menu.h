// The main menu's item states and the accelerator table in force. The main
// window and its active child (a runner, on its own thread, as EnableMenuItem
// allows) set them; front ends read a snapshot and are told of changes
// through the window listener (kContent on the main window). One mutex,
// never held while calling out.
#pragma once
#include <map>
#include <vector>

#include "platform/accelerator.h"

namespace tvx {

// The menus of the bar, in their order there.
enum MainMenuId : int { kMenuFile, kMenuEdit, kMenuExperiment, kMenuAnalysis, kMenuOptions, kMenuWindow, kMenuHelp };

struct MainMenuState {
  std::map<WORD, bool> enabled;  // commands not listed are enabled
  std::map<WORD, bool> checked;  // commands not listed are unchecked
  std::map<int, bool> menus;     // menus (MainMenuId) not listed are enabled
  const plat::AcceleratorTable* accelerators = nullptr;
};

void SetMenuItemEnabled(WORD command, bool enabled);
void SetMenuItemChecked(WORD command, bool checked);
void SetMenuEnabled(MainMenuId menu, bool enabled);
void SetMenuAccelerators(const plat::AcceleratorTable* table);
MainMenuState MainMenuSnapshot();
bool MenuItemEnabled(WORD command);
// The table the message loops of the main window and of the runners use.
const plat::AcceleratorTable& CurrentAccelerators();
// The main window's own table.
const plat::AcceleratorTable& MainAccelerators();

// The main menu resource TARVIX: the menus of the bar and their fixed items.
// The recent lists and package submenus are added at the end of their menus
// at run time (RecentMenu in main_window.h). Immutable; any thread.
struct MenuItem {
  WORD command;      // 0: a separator, or a submenu when it has items
  const char* text;  // "\t" parts show the item's key
  std::vector<MenuItem> submenu = {};
};

struct MenuDef {
  MainMenuId id;
  const char* title;
  std::vector<MenuItem> items;
};

const std::vector<MenuDef>& MainMenuResource();

}  // namespace tvx
