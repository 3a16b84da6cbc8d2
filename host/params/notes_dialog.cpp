// The "Experiment Notes" editor: a larger edit over the Setup dialog for
// the notes of one NOTES widget. It is modal on the script thread that runs
// the Setup dialog; the widget it serves is passed to it, so two script
// threads' Setup dialogs never share one.
#include <memory>

#include "host/params/notes_param.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "tarvix/dialog_template.h"

namespace tvx::params {
namespace {

constexpr DWORD kDialogStyle = 0x90C00004;  // popup, visible, caption, 3-D look
constexpr int kEditId = 100, kClearId = 101;
constexpr DWORD kEditStyle = kBorder | kTabStop | kEditMultiLine | kEditAutoVScroll | kEditWantReturn | WS_VSCROLL;

struct Session {
  NotesParam* notes;
  const WidgetControls* widget;
};

intptr_t NotesProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* s = reinterpret_cast<Session*>(lparam);
    plat::SetWindowLongPtr(dialog, DWLP_USER, lparam);
    plat::SetWindowText(dialog, "Experiment Notes");
    plat::SetDlgItemText(dialog, plat::IDOK, "&OK");
    plat::SetDlgItemText(dialog, kClearId, "&Clear");
    plat::SendDlgItemMessage(dialog, kEditId, kEditLimitText, WPARAM(s->notes->length), 0);
    plat::SetDlgItemText(dialog, kEditId, s->notes->text.c_str());
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  auto* s = reinterpret_cast<Session*>(plat::GetWindowLongPtr(dialog, DWLP_USER));
  switch (LOWORD(wparam)) {
    case plat::IDOK:
      s->notes->Set(plat::GetDlgItemTextString(dialog, kEditId));
      s->widget->SetText(kNotesEdit, s->notes->text.c_str());
      plat::EndDialog(dialog, plat::IDOK);
      return 1;
    // Escape leaves the notes as they were.
    case plat::IDCANCEL: plat::EndDialog(dialog, plat::IDCANCEL); return 1;
    case kClearId:
      if (HIWORD(wparam) == kButtonClicked) plat::SetDlgItemText(dialog, kEditId, "");
      return 1;
    default: return 0;
  }
}

struct TemplateDeleter {
  void operator()(void* t) const { DialogTemplateDelete(t); }
};

}  // namespace

bool EditNotes(HWND owner, NotesParam& notes, const WidgetControls& widget) {
  std::unique_ptr<void, TemplateDeleter> t(DialogTemplateNew(kDialogStyle, 3, 20, 20, 220, 140));
  if (!t) return false;
  DialogSetWidget(t.get(), 0, kEditId, int(Ctl::Edit), kEditStyle, 6, 6, 208, 106);
  DialogSetWidget(t.get(), 1, plat::IDOK, int(Ctl::Button), BS_DEFPUSHBUTTON | kTabStop, 46, 118, 50, 14);
  DialogSetWidget(t.get(), 2, kClearId, int(Ctl::Button), BS_PUSHBUTTON | kTabStop, 124, 118, 50, 14);
  Session session{&notes, &widget};
  return plat::DialogBoxIndirectParam(t.get(), owner, NotesProc, reinterpret_cast<LPARAM>(&session)) >= 0;
}

}  // namespace tvx::params
