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
  kEditorOptionsChanged = WM_USER + 109,  // to every child: the tab size or restore option changed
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

// The main window's commands (menu, tool bar and keys).
enum : WORD {
  kCmdNewEditor = 256,
  kCmdOpen = 257,
  kCmdSave = 258,
  kCmdSaveAll = 259,
  kCmdSaveAs = 260,
  kCmdPrint = 261,
  kCmdExit = 262,
  kCmdAbout = 263,
  kCmdCalibrate = 264,
  kCmdClose = 265,
  kCmdUndo = 272,
  kCmdCut = 273,
  kCmdCopy = 274,
  kCmdPaste = 275,
  kCmdClear = 276,
  kCmdTestScript = 277,
  kCmdFind = 278,
  kCmdFindNext = 279,
  kCmdFindPrevious = 280,
  kCmdGoto = 281,
  kCmdNamedScript = 288,
  kCmdCurrentScript = 289,
  kCmdRunAtom = 290,            // lParam: an atom holding a script path (script_launch.h)
  kCmdFirstRecentScript = 292,  // 292..299: the EXPT list, newest first
  kCmdStartAnalysis = 304,
  kCmdFirstRecentData = 308,    // 308..315: the ANAL list
  kCmdTile = 320,
  kCmdCascade = 321,
  kCmdArrangeIcons = 322,
  kCmdCloseAll = 323,
  kCmdRestore = 324,
  kCmdMinimize = 325,
  kCmdMinimizeAll = 326,
  kCmdMaximize = 327,
  kCmdToggle = 328,
  kCmdNext = 329,
  kCmdEditorOptions = 336,
  kCmdPathOptions = 337,
  kCmdEditorFont = 338,
  kCmdSetupFont = 339,
  kCmdSnapOff = 340,
  kCmdSnapLocal = 341,
  kCmdSnapGlobal = 342,
  kCmdHelpContents = 352,
  kCmdSearch = 353,
  kCmdFirstPackageScript = 512,  // 512..639: the Experiment menu's packages
  kCmdFirstPackageData = 768,    // 768..895: the Analysis menu's packages
  kLastChildCommand = 1023,  // commands up to here go on to the active child
};

}  // namespace tvx::shell
