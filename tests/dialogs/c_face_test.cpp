// The C names libraries call for dialogs: the same dialogs as the C++
// inside. Unqualified calls here are the C functions.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "tarvix/winapi.h"

namespace tvx::test {
namespace {

// Libraries reach the same dialogs through the C names.
TEST(DialogCFace, RunsAFormThroughTheExportedFunctions) {
  TemplatePtr t = FormTemplate();
  DialogHandler handler = [](HWND d, UINT m, WPARAM wp, LPARAM) -> intptr_t {
    if (m == WM_INITDIALOG) {
      SetDlgItemText(d, kNameEdit, "from C");
      CheckDlgButton(d, kLog, BST_CHECKED);
      CheckRadioButton(d, kFast, kSlow, kSlow);
      SendDlgItemMessage(d, kNameEdit, EM_LIMITTEXT, 3, 0);
      ::PostMessage(d, WM_COMMAND, plat::IDOK, 0);
      return TRUE;
    }
    if (m == WM_COMMAND && LOWORD(wp) == plat::IDOK) {
      char text[16];
      UINT n = GetDlgItemText(d, kNameEdit, text, sizeof text);
      bool ok = n == 6 && std::string(text) == "from C" && IsDlgButtonChecked(d, kLog) == BST_CHECKED &&
                IsDlgButtonChecked(d, kFast) == BST_UNCHECKED && GetFocus() == GetDlgItem(d, kNameEdit) &&
                SendDlgItemMessage(d, kNameEdit, EM_GETLIMITTEXT, 0, 0) == 3;
      EndDialog(d, ok ? 77 : 13);
      return TRUE;
    }
    return FALSE;
  };
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, t.get(), 0, HandlerProc, LPARAM(&handler)), 77);
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, nullptr, 0, HandlerProc, 0), -1);
  EXPECT_EQ(GetDialogBaseUnits(), plat::GetDialogBaseUnits());
  RECT r{4, 8, 8, 16};
  EXPECT_FALSE(MapDialogRect(0, &r));
}

}  // namespace
}  // namespace tvx::test
