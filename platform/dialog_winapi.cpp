// The C face of dialogs and their controls (tarvix/dialog_template.h), for
// libraries: argument checks and a call into the C++ inside. No exception
// leaves through here.
#include <new>

#include "platform/api_guard.h"
#include "platform/dialog.h"
#include "platform/last_error.h"
#include "platform/window.h"
#include "tarvix/dialog_template.h"

namespace plat = tvx::plat;

namespace {
using plat::Guard;
}  // namespace

extern "C" {

// C entry points for libraries. Each one forwards to the tvx::plat function of the same name
// through Guard, together with the value that function uses for failure: 0, FALSE or -1. The first
// void* argument of the two template calls is never read.
HWND CreateDialogIndirectParam(void*, const void* t, HWND owner, DLGPROC proc, LPARAM param) {
  return Guard<HWND>(0, [&] { return plat::CreateDialogIndirectParam(t, owner, proc, param); });
}
intptr_t DialogBoxIndirectParam(void*, const void* t, HWND owner, DLGPROC proc, LPARAM param) {
  // -1 is the same value plat::DialogBoxIndirectParam returns when the dialog cannot be made.
  return Guard<intptr_t>(-1, [&] { return plat::DialogBoxIndirectParam(t, owner, proc, param); });
}
BOOL EndDialog(HWND d, intptr_t result) { return Guard<BOOL>(FALSE, [&] { return plat::EndDialog(d, result); }); }
BOOL MapDialogRect(HWND d, RECT* r) { return Guard<BOOL>(FALSE, [&] { return plat::MapDialogRect(d, r); }); }
// Only returns constants, so it needs no Guard.
long GetDialogBaseUnits(void) { return plat::GetDialogBaseUnits(); }
HWND GetDlgItem(HWND d, int id) { return Guard<HWND>(0, [&] { return plat::GetDlgItem(d, id); }); }
LRESULT SendDlgItemMessage(HWND d, int id, UINT m, WPARAM wp, LPARAM lp) {
  return Guard<LRESULT>(0, [&] { return plat::SendDlgItemMessage(d, id, m, wp, lp); });
}
BOOL SetDlgItemText(HWND d, int id, const char* text) {
  return Guard<BOOL>(FALSE, [&] { return plat::SetDlgItemText(d, id, text); });
}
UINT GetDlgItemText(HWND d, int id, char* buffer, int size) {
  return Guard<UINT>(0, [&] { return plat::GetDlgItemText(d, id, buffer, size); });
}
BOOL CheckDlgButton(HWND d, int id, UINT check) {
  return Guard<BOOL>(FALSE, [&] { return plat::CheckDlgButton(d, id, check); });
}
UINT IsDlgButtonChecked(HWND d, int id) { return Guard<UINT>(0, [&] { return plat::IsDlgButtonChecked(d, id); }); }
BOOL CheckRadioButton(HWND d, int first, int last, int check) {
  return Guard<BOOL>(FALSE, [&] { return plat::CheckRadioButton(d, first, last, check); });
}
HWND SetFocus(HWND w) { return Guard<HWND>(0, [&] { return plat::SetFocus(w); }); }
HWND GetFocus(void) { return Guard<HWND>(0, [&] { return plat::GetFocus(); }); }
BOOL EnableWindow(HWND w, BOOL enable) { return Guard<BOOL>(FALSE, [&] { return plat::EnableWindow(w, enable); }); }

}  // extern "C"
