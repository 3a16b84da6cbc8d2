// Dialogs for the tests: templates that free themselves, a DLGPROC that
// calls a lambda, a modal dialog run on a thread of its own (as a script
// thread runs one), and a small form with the control kinds the Setup
// dialog's widgets use.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "platform/wait.h"
#include "platform/window.h"
#include "tarvix/dialog_template.h"

namespace tvx::test {

struct TemplateDeleter {
  void operator()(void* t) const { DialogTemplateDelete(t); }
};
using TemplatePtr = std::unique_ptr<void, TemplateDeleter>;

// The handler's nonzero result means handled, as a DLGPROC's does.
using DialogHandler = std::function<intptr_t(HWND, UINT, WPARAM, LPARAM)>;

// WM_INITDIALOG's lParam is the handler; it stays in DWLP_USER.
inline intptr_t HandlerProc(HWND d, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_INITDIALOG) plat::SetWindowLongPtr(d, DWLP_USER, lp);
  auto* h = reinterpret_cast<DialogHandler*>(plat::GetWindowLongPtr(d, DWLP_USER));
  return h && *h ? (*h)(d, m, wp, lp) : 0;
}

// DialogBoxIndirectParam on a thread of its own.
class ModalThread {
 public:
  ModalThread(const void* dialog_template, HWND owner, DialogHandler handler) : handler_(std::move(handler)) {
    DialogHandler wrapped = [this](HWND d, UINT m, WPARAM wp, LPARAM lp) -> intptr_t {
      if (m == WM_INITDIALOG) dialog_ = d;
      return handler_(d, m, wp, lp);
    };
    wrapped_ = std::move(wrapped);
    thread_.reset(plat::CreateThread(
        [this, dialog_template, owner]() -> DWORD {
          result_ = plat::DialogBoxIndirectParam(dialog_template, owner, HandlerProc, LPARAM(&wrapped_));
          return 0;
        },
        0, nullptr));
  }
  ~ModalThread() { Wait(); }

  // The dialog's result once its thread is done (serving sent messages
  // meanwhile, as the owner's thread must).
  intptr_t Wait() {
    if (thread_) {
      plat::WaitAndServe(thread_.get(), INFINITE);
      thread_.reset();
    }
    return result_;
  }
  bool Done(DWORD ms = 0) { return !thread_ || plat::WaitAndServe(thread_.get(), ms) == WAIT_OBJECT_0; }
  HWND dialog() const { return dialog_; }

 private:
  DialogHandler handler_;
  DialogHandler wrapped_;
  std::atomic<HWND> dialog_{0};
  std::atomic<intptr_t> result_{-2};
  plat::UniqueHandle thread_;
};

// A form: a prompted edit, a prompted radio group, a check box and three
// push buttons. The template has no texts; WM_INITDIALOG gives them, as
// the Setup dialog does.
enum FormId : int {
  kNamePrompt = 100,
  kNameEdit,
  kModePrompt,
  kFast,
  kSlow,
  kLog,
  kNotes,
  kDefaultButton = 8,
};

inline TemplatePtr FormTemplate() {
  TemplatePtr t(DialogTemplateNew(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_3DLOOK, 10, 6, 35, 200, 120));
  void* p = t.get();
  DialogSetWidget(p, 0, kNamePrompt, DLG_STATIC, SS_LEFT, 4, 4, 40, 8);
  DialogSetWidget(p, 1, kNameEdit, DLG_EDIT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 48, 4, 80, 10);
  DialogSetWidget(p, 2, kModePrompt, DLG_STATIC, SS_LEFT, 4, 18, 40, 8);
  DialogSetWidget(p, 3, kFast, DLG_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 48, 18, 40, 10);
  DialogSetWidget(p, 4, kSlow, DLG_BUTTON, BS_AUTORADIOBUTTON, 92, 18, 40, 10);
  DialogSetWidget(p, 5, kLog, DLG_BUTTON, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 4, 32, 60, 10);
  DialogSetWidget(p, 6, kNotes, DLG_EDIT, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_BORDER | WS_TABSTOP, 4,
                  46, 120, 30);
  DialogSetWidget(p, 7, plat::IDOK, DLG_BUTTON, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 4, 90, 36, 14);
  DialogSetWidget(p, 8, plat::IDCANCEL, DLG_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 44, 90, 36, 14);
  DialogSetWidget(p, 9, kDefaultButton, DLG_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 84, 90, 36, 14);
  return t;
}

// What the form read from its controls when OK ended it.
struct FormValues {
  std::string name;
  std::string notes;
  bool fast = false, slow = false, log = false;
  std::vector<std::string> events;  // "EN_KILLFOCUS 101" ... in order
};

// The form's procedure: texts at WM_INITDIALOG, OK reads and ends, Cancel
// ends, "&Default" puts "default" into the name. The name field is
// reformatted when it loses the focus (trimmed, as a widget tidies its
// number), so the tests see EN_KILLFOCUS do its work.
inline DialogHandler FormHandler(const std::string& caption, FormValues* out) {
  return [caption, out](HWND d, UINT m, WPARAM wp, LPARAM) -> intptr_t {
    switch (m) {
      case WM_INITDIALOG:
        plat::SetWindowText(d, caption.c_str());
        plat::SetDlgItemText(d, kNamePrompt, "&Name:");
        plat::SetDlgItemText(d, kModePrompt, "Mode");
        plat::SetDlgItemText(d, kFast, "&Fast");
        plat::SetDlgItemText(d, kSlow, "&Slow");
        plat::SetDlgItemText(d, kLog, "&Log");
        plat::SetDlgItemText(d, plat::IDOK, "&OK");
        plat::SetDlgItemText(d, plat::IDCANCEL, "&Cancel");
        plat::SetDlgItemText(d, kDefaultButton, "&Default");
        plat::SetDlgItemText(d, kNameEdit, "initial");
        plat::CheckRadioButton(d, kFast, kSlow, kFast);
        return TRUE;
      case WM_COMMAND: {
        int id = LOWORD(wp), code = HIWORD(wp);
        if (code == EN_KILLFOCUS || code == EN_SETFOCUS)
          out->events.push_back(std::string(code == EN_KILLFOCUS ? "EN_KILLFOCUS " : "EN_SETFOCUS ") +
                                std::to_string(id));
        if (id == kNameEdit && code == EN_KILLFOCUS) {
          std::string text = plat::GetDlgItemTextString(d, kNameEdit);
          size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
          std::string trimmed = a == std::string::npos ? "" : text.substr(a, b - a + 1);
          if (trimmed != text) plat::SetDlgItemText(d, kNameEdit, trimmed.c_str());
        }
        if (id == plat::IDOK && code == BN_CLICKED) {
          out->name = plat::GetDlgItemTextString(d, kNameEdit);
          out->notes = plat::GetDlgItemTextString(d, kNotes);
          out->fast = plat::IsDlgButtonChecked(d, kFast) == BST_CHECKED;
          out->slow = plat::IsDlgButtonChecked(d, kSlow) == BST_CHECKED;
          out->log = plat::IsDlgButtonChecked(d, kLog) == BST_CHECKED;
          plat::EndDialog(d, plat::IDOK);
        } else if (id == plat::IDCANCEL) {
          plat::EndDialog(d, plat::IDCANCEL);
        } else if (id == kDefaultButton) {
          plat::SetDlgItemText(d, kNameEdit, "default");
        }
        return TRUE;
      }
    }
    return FALSE;
  };
}

}  // namespace tvx::test
