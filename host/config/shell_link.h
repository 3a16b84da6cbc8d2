// What the layers below the shell know of the main window: its handle, its
// title, and the messages and commands they may send it. They reach the
// shell through these and nothing else.
#pragma once
#include "platform/accelerator.h"
#include "tarvix/wintypes.h"

extern "C" {
extern HWND GhMainWnd;    // 0 until the shell creates the main window
extern HWND GhClientWnd;  // its MDI client
}

namespace tvx {
inline constexpr const char* kMainWindowTitle = "Korvel Instruments Tarvix";
}

namespace tvx::shell {

enum : UINT {
  kUpdateMenus = WM_USER + 100,       // set menus and accelerators from the active child
  kRecentData = WM_USER + 104,        // lParam: a data file path for the ANAL list
  kRecentScript = WM_USER + 105,      // lParam: a script path for the EXPT list
  kRunnerCloseRequest = WM_USER + 112,  // wParam: a runner window the user closes
  kRunnerGone = WM_USER + 113,        // wParam: a runner window that was destroyed
  kAbortDialogOpened = WM_USER + 114,  // wParam: the dialog
  kAbortDialogClosed = WM_USER + 115,  // wParam: the dialog, lParam: IDYES, IDNO or 0
  kForwardToChildren = WM_USER + 117,  // post RUNNER_WM_FORWARD to every child
  kShowMainWindow = WM_USER + 123,
  // Our own: wParam is a child of the MDI client that becomes the active one
  // (a runner that was just created, or the child a front end's user chose).
  kActivateChild = WM_USER + 140,
  // Our own: lParam is a ScriptStart* (script_launch.h), taken over by the
  // main window: run the script from the main window.
  kRunScript = WM_USER + 141,
  // Our own, sent by the active child when it becomes active: lParam is a
  // ChildMenu* that the main window applies to its menu and keys.
  kChildMenu = WM_USER + 142,
};

// What the active child asks of the main menu: the commands it serves and
// the keys that are in force while it is active.
struct ChildMenu {
  HWND child;
  bool print;                                // the child has something to print
  const plat::AcceleratorTable* accelerators;  // lives as long as the program
};

// Main window commands that runners use or forward.
enum : WORD {
  kCmdOpen = 257,
  kCmdSave = 258,
  kCmdSaveAs = 260,
  kCmdPrint = 261,
  kCmdExit = 262,
  kCmdClose = 265,
  kCmdTestScript = 277,
  kCmdNamedScript = 288,
  kCmdCurrentScript = 289,
  kCmdFirstRecentScript = 292,  // 292..299: the EXPT list, newest first
  kCmdStartAnalysis = 304,
  kCmdTile = 320,
  kCmdCascade = 321,
  kCmdArrangeIcons = 322,
  kCmdMinimizeAll = 326,
  kCmdToggle = 328,
  kCmdNext = 329,
  kCmdSearch = 353,
  kLastChildCommand = 1023,  // commands up to here go on to the active child
};

}  // namespace tvx::shell
