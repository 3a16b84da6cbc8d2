// One parameter widget in a dialog of its own, made from the template its
// Create filled, on the calling thread; Init and Show have run as the Setup
// dialog runs them.
#pragma once
#include <string>

#include "platform/dialog.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "tests/params/params_fixture.h"

namespace tvx::test {

// Builds a dialog holding only one parameter widget. The template is sized for the item's
// controls, and Create fills it at (6,6) with ids starting at kFirst. The dialog is then created
// with QuietProc and the template freed, and Init and Show run if the item has them. The accessors
// take a control index k counted from kFirst, and Command, Read, Show and ShowDefault pass the
// item's object, the dialog and kFirst to the item's callbacks.
inline constexpr uint32_t kFirst = 512;
// Notification codes for the high word of a command's wParam: 0x0200 is the edit's kill-focus code
// and 0 the button's clicked code.
inline constexpr WORD kKillFocus = 0x0200, kClicked = 0;

// Handles nothing but WM_INITDIALOG, so control notifications reach a widget only when a test
// calls Command.
inline intptr_t QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? 1 : 0; }

class Widget {
 public:
  explicit Widget(const SetupItem& item) : item_(item) {
    void* t = DialogTemplateNew(0x80C00004, item.control_count, 0, 0, 320, 60);
    item.Create(item.object, t, kFirst, 0, 6, 6);
    dialog_ = plat::CreateDialogIndirectParam(t, 0, QuietProc, 0);
    DialogTemplateDelete(t);
    EXPECT_NE(dialog_, HWND(0));
    if (item.Init) item.Init(item.object, dialog_, kFirst);
    if (item.Show) item.Show(item.object, dialog_, kFirst);
  }
  ~Widget() { plat::DestroyWindow(dialog_); }

  HWND Dialog() const { return dialog_; }
  HWND Control(uint32_t k) const { return plat::GetDlgItem(dialog_, int(kFirst + k)); }
  std::string Text(uint32_t k) const { return plat::GetWindowTextString(Control(k)); }
  void Type(uint32_t k, const char* text) const { plat::SetWindowText(Control(k), text); }
  bool Checked(uint32_t k) const { return plat::SendMessage(Control(k), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetCheck(uint32_t k, bool on) const { plat::SendMessage(Control(k), BM_SETCHECK, on, 0); }
  bool Enabled(uint32_t k) const { return plat::IsWindowEnabled(Control(k)); }
  int Command(uint32_t k, WORD code) const {
    // The wParam is built as the dialog procedure would receive it: the control's id in the low
    // word and the notification code in the high word.
    return item_.Command(item_.object, dialog_, kFirst, k, MAKEWPARAM(kFirst + k, code));
  }
  void Read() const { item_.Read(item_.object, dialog_, kFirst); }
  void Show() const { item_.Show(item_.object, dialog_, kFirst); }
  void ShowDefault() const { item_.ShowDefault(item_.object, dialog_, kFirst); }

 private:
  // The item is kept by value, so its object and callbacks stay available after the caller's
  // SetupItem is gone.
  SetupItem item_;
  HWND dialog_ = 0;
};

}  // namespace tvx::test
