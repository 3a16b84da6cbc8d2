/*
 * Keeps the main menu's state behind one mutex. Each setter changes one entry and, if it really
 * changed, tells front ends through a kContent change on the main window after releasing the lock.
 * Readers take a copy or look up one entry. The fixed accelerator table and the menu bar
 * definition are built once, on first use.
 */
#include "host/shell/main_menu.h"

#include <mutex>

#include "host/shell/main_window.h"
#include "host/config/shell_link.h"
#include "platform/window_listener.h"

namespace tvx {

namespace {
std::mutex g_mutex;
MainMenuState g_state;  // guarded by g_mutex

// Skipped while there is no main window, so the setters can run before it exists.
void Changed() {
  if (GhMainWnd) plat::NotifyWindowChange(GhMainWnd, plat::WindowChange::kContent);
}
}  // namespace

void SetMenuItemEnabled(WORD command, bool enabled) {
  {
    std::lock_guard lock(g_mutex);
    // try_emplace stores the value for a new command and notifies. For a known command, an
    // unchanged state returns without a notice.
    auto [it, fresh] = g_state.enabled.try_emplace(command, enabled);
    if (!fresh && it->second == enabled) return;
    it->second = enabled;
  }
  Changed();
}

void SetMenuEnabled(MainMenuId menu, bool enabled) {
  {
    std::lock_guard lock(g_mutex);
    // Same rule for whole menus: a first setting always notifies, even when it equals the default
    // of enabled.
    auto [it, fresh] = g_state.menus.try_emplace(menu, enabled);
    if (!fresh && it->second == enabled) return;
    it->second = enabled;
  }
  Changed();
}

void SetMenuAccelerators(const plat::AcceleratorTable* table) {
  {
    std::lock_guard lock(g_mutex);
    // Pointers are compared, not table contents.
    if (g_state.accelerators == table) return;
    g_state.accelerators = table;
  }
  Changed();
}

void SetMenuItemChecked(WORD command, bool checked) {
  {
    std::lock_guard lock(g_mutex);
    auto [it, fresh] = g_state.checked.try_emplace(command, checked);
    if (!fresh && it->second == checked) return;
    it->second = checked;
  }
  Changed();
}

MainMenuState MainMenuSnapshot() {
  std::lock_guard lock(g_mutex);
  return g_state;
}

// A command never set counts as enabled.
bool MenuItemEnabled(WORD command) {
  std::lock_guard lock(g_mutex);
  auto it = g_state.enabled.find(command);
  return it == g_state.enabled.end() || it->second;
}

// The reference is used after the lock is released. A table installed with SetMenuAccelerators
// must therefore stay alive as long as it can be returned here.
const plat::AcceleratorTable& CurrentAccelerators() {
  std::lock_guard lock(g_mutex);
  return g_state.accelerators ? *g_state.accelerators : MainAccelerators();
}

const plat::AcceleratorTable& MainAccelerators() {
  using namespace shell;
  // Built on the first call, and the C++ static initialisation rules make that thread-safe; it
  // never changes afterwards.
  static const plat::AcceleratorTable table({
      {FVIRTKEY | FCONTROL, 'O', kCmdOpen},
      {FVIRTKEY | FCONTROL, 'N', kCmdNamedScript},
      {FVIRTKEY | FCONTROL, 'R', kCmdCurrentScript},
      {FVIRTKEY | FCONTROL, 'L', kCmdStartAnalysis},
      {FVIRTKEY | FCONTROL, 'P', kCmdPrint},
      {FVIRTKEY | FCONTROL, VK_F7, kCmdToggle},
      {FVIRTKEY | FCONTROL, VK_F6, kCmdNext},
      {FVIRTKEY | FCONTROL, VK_F1, kCmdSearch},
  });
  return table;
}

const std::vector<MenuDef>& MainMenuResource() {
  using namespace shell;
  // An entry with command 0 and empty text is a separator; Snap is command 0 with a submenu. Text
  // after a tab names the key that MainAccelerators binds to that command.
  static const std::vector<MenuDef> menus = {
      {kMenuFile,
       "&File",
       {{kCmdNewEditor, "&New Editor"},
        {kCmdOpen, "&Open...\tCtrl+O"},
        {kCmdSave, "&Save"},
        {kCmdSaveAs, "Save &As..."},
        {kCmdSaveAll, "Sa&ve All"},
        {kCmdClose, "&Close"},
        {0, ""},
        {kCmdPrint, "&Print...\tCtrl+P"},
        {0, ""},
        {kCmdExit, "E&xit"}}},
      {kMenuEdit,
       "&Edit",
       {{kCmdUndo, "&Undo"},
        {0, ""},
        {kCmdCut, "Cu&t"},
        {kCmdCopy, "&Copy"},
        {kCmdPaste, "&Paste"},
        {kCmdClear, "C&lear"},
        {0, ""},
        {kCmdFind, "&Find..."},
        {kCmdFindNext, "Find &Next"},
        {kCmdFindPrevious, "Find P&revious"},
        {kCmdGoto, "&Goto..."}}},
      {kMenuExperiment,
       "E&xperiment",
       {{kCmdTestScript, "Test &Script"},
        {kCmdCurrentScript, "Cu&rrent Script\tCtrl+R"},
        {kCmdNamedScript, "&Named Script...\tCtrl+N"},
        {0, ""},
        {kCmdCalibrate, "Ca&librate..."}}},
      {kMenuAnalysis, "&Analysis", {{kCmdStartAnalysis, "Start Ana&lysis...\tCtrl+L"}}},
      {kMenuOptions,
       "&Options",
       {{kCmdEditorOptions, "&Editor..."},
        {kCmdPathOptions, "&Path..."},
        {kCmdEditorFont, "E&ditor Font..."},
        {kCmdSetupFont, "Se&tup Font..."},
        {0, "&Snap", {{kCmdSnapOff, "Snap &Off"}, {kCmdSnapLocal, "Snap &Local"}, {kCmdSnapGlobal, "Snap &Global"}}}}},
      {kMenuWindow,
       "&Window",
       {{kCmdTile, "&Tile"},
        {kCmdCascade, "&Cascade"},
        {kCmdArrangeIcons, "&Arrange Icons"},
        {kCmdCloseAll, "Close &All"},
        {0, ""},
        {kCmdRestore, "&Restore"},
        {kCmdMinimize, "&Minimize"},
        {kCmdMaximize, "Ma&ximize"},
        {kCmdMinimizeAll, "Minimi&ze All"},
        {kCmdToggle, "To&ggle\tCtrl F7"},
        {kCmdNext, "N&ext\tCtrl F6"}}},
      {kMenuHelp,
       "&Help",
       {{kCmdHelpContents, "&Contents"}, {kCmdSearch, "&Search\tCtrl F1"}, {0, ""}, {kCmdAbout, "A&bout Korvel Tarvix..."}}},
  };
  return menus;
}

}  // namespace tvx
