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
// Any thread: the recent list's menu items (command, text), newest first.
std::vector<std::pair<WORD, std::string>> RecentScriptItems();
// Main thread: reads the recent list from "KORVEL.INI" and writes it back.
// The windowed program reads it at start (ShellThread) and writes it when
// the main window closes; `tarvix run` does neither.
void LoadRecentLists();
bool SaveRecentLists();
// Any thread: the open abort dialogs.
std::vector<HWND> OpenAbortDialogs();

// The main window's message loop: keys are translated with the accelerator
// table in force (the active runner's or the main window's own), everything
// else dispatched. Runs on the thread that made the main window until
// WM_QUIT, or until `go_on` says no after a message.
void RunMainLoop(const std::function<bool()>& go_on = {});

}  // namespace tvx
