// The main window model: a window of class "Tarvix" with an MDI client whose
// children are the runner (and later editor) windows. It belongs to the
// thread that creates it, the main thread (the program's own under the
// console, a shell thread of its own under the windows: shell_thread.h),
// which must run RunMainLoop below. Other threads reach it only with
// messages (host/config/shell_link.h); front ends read its state.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/config/shell_link.h"
#include "host/shell/main_menu.h"
#include "host/shell/package_menu.h"
#include "tarvix/wintypes.h"

namespace tvx {

// Registers the shell's classes and creates the main window on the calling
// thread; false when that fails.
bool MainWindowCreate();
// Main thread: destroys the main window (its children first).
void MainWindowDestroy();

// Any thread: the active MDI child, or none.
HWND ActiveChild();
// Any thread: the scripts run from the main window, newest first.
std::vector<std::string> RecentScripts();
// Any thread: the EXPT list's menu items (command, text), newest first.
std::vector<std::pair<WORD, std::string>> RecentScriptItems();
// Any thread: what follows the fixed items of the Experiment or Analysis
// menu: the recent list's items, newest first, then the package submenus.
struct RecentMenu {
  std::vector<std::pair<WORD, std::string>> items;
  std::vector<PackageMenu> packages;
  bool operator==(const RecentMenu&) const = default;
};
RecentMenu RecentMenuOf(MainMenuId menu);
// Main thread: reads both recent lists and their package submenus from
// "KORVEL.INI"; SaveRecentLists writes the lists back with every other
// setting kept at exit (SettingsSave). The windowed program reads them at
// start (ShellThread) and writes them when the main window closes;
// `tarvix run` does neither.
void LoadRecentLists();
bool SaveRecentLists();
// Any thread (the front end): the MDI operations chosen since the last
// call (Tile, Cascade, Arrange Icons, Restore, Minimize, Minimize All,
// Maximize, Toggle, Next), oldest first. The main window notifies its MDI
// client (kState) when it adds one.
std::vector<WORD> TakeArrangeRequests();
// Any thread: the open abort dialogs.
std::vector<HWND> OpenAbortDialogs();

// The main window's message loop: keys are translated with the accelerator
// table in force (the active runner's or the main window's own), everything
// else dispatched. Runs on the thread that made the main window until
// WM_QUIT, or until `go_on` says no after a message.
void RunMainLoop(const std::function<bool()>& go_on = {});

}  // namespace tvx
