// Dialogs built from in-memory templates (tarvix/dialog_template.h or any
// Windows DLGTEMPLATE): the dialog window (class "#32770"), its controls
// made from the template items, and its procedure (a DLGPROC) called
// through the dialog class's default handling, as in Windows: nonzero from
// the DLGPROC means handled, the result then taken from DWLP_MSGRESULT
// (WM_INITDIALOG's own result excepted).
//
// A dialog belongs to the thread that creates it, which may be a script
// thread: DialogBoxIndirectParam runs its modal loop there (serving
// messages sent from other threads meanwhile) with the owner disabled.
// Front ends see the dialog through the window models; nothing here waits
// for them.
//
// Dialog units: fixed dialog base units of 6 pixels across and 12 down
// (the standard dialog font: 12 pixels high, 6 pixels average width), so a
// horizontal unit is 6/4 and a vertical one 12/8 pixels. Models keep
// pixels; a front end may scale them to its own fonts.
#pragma once
#include <optional>
#include <string>

#include "tarvix/wintypes.h"

namespace tvx::plat {

inline constexpr int kDialogBaseUnitX = 6;
inline constexpr int kDialogBaseUnitY = 12;
// The standard dialog font that the base units stand for, in pixels.
struct DialogFontMetrics {
  int height;
  int average_width;
};
inline constexpr DialogFontMetrics kStandardDialogFont{12, 6};

// Window words of a dialog: DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER.
inline constexpr int kDialogExtraBytes = DWLP_USER + int(sizeof(LONG_PTR));

// The dialog class's procedure, for the class registry.
LRESULT DialogClassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The default handling of a dialog's messages (what a DLGPROC leaves).
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Makes the dialog and its controls, sends WM_INITDIALOG (param as its
// lParam) and shows the dialog when the template says WS_VISIBLE. 0 with the
// last error set when the template is not one we read (ERROR_INVALID_PARAMETER)
// or a control cannot be made (ERROR_CANNOT_FIND_WND_CLASS).
HWND CreateDialogIndirectParam(const void* dialog_template, HWND owner, DLGPROC proc, LPARAM param);
// Modal on the calling thread: returns EndDialog's result, 0 when the loop
// ended otherwise (the dialog destroyed, a quit request), -1 when the dialog
// could not be made.
intptr_t DialogBoxIndirectParam(const void* dialog_template, HWND owner, DLGPROC proc, LPARAM param);
// Ends a modal dialog (from any thread) with `result`; a modeless one is
// hidden. The dialog is destroyed when its modal loop returns.
BOOL EndDialog(HWND dialog, intptr_t result);

// Dialog units to pixels, rounded as MulDiv rounds.
BOOL MapDialogRect(HWND dialog, RECT* rect);
RECT DialogUnitsToPixels(RECT rect);
// MAKELONG(horizontal, vertical) base units.
long GetDialogBaseUnits();

bool IsDialog(HWND window);

// Helpers on the controls of a dialog, by identifier.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
std::string GetDlgItemTextString(HWND dialog, int id);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the other buttons from `first` to `last`.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The next (or previous) enabled, visible WS_TABSTOP control after
// `control`, wrapping; 0 when there is none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

// For a front end, from any thread.
struct DialogState {
  bool modal = false;
  bool ended = false;
  intptr_t result = 0;
  int default_id = 0;  // 0: none
  HANDLE font = nullptr;
  WPARAM poked = 0;  // the wParam of the last TVX_WM_DIALOGPOKE
};
std::optional<DialogState> DialogSnapshot(HWND dialog);

}  // namespace tvx::plat
