/*
 * Builds and runs the query dialog from an in-memory template. QueryTemplateNew lays out a static
 * question above a column of push buttons. RunQueryDialog runs it modally with a Query record,
 * which QueryProc uses on WM_INITDIALOG to fill the caption, the question and the button texts. A
 * click ends the dialog with the button's number, which maps back to a choice index, a cancel or a
 * failure; the focus is then put back where it was.
 */
#include "host/setup/query_dialog.h"

#include "host/config/shell_link.h"
#include "host/setup/setup_layout.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "tarvix/dialog_template.h"

namespace tvx::setup {

namespace {
constexpr DWORD kTextStyle = SS_LEFT;
constexpr int kIdCancel = 2;

struct Query {
  const char* question;
  std::span<const char* const> choices;
};

// Button i ends the dialog with i + 1, so that 0 (a loop ended otherwise)
// reads as a cancel like Escape.
intptr_t QueryProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    const auto* q = reinterpret_cast<const Query*>(lparam);
    plat::SetWindowText(dialog, kQueryCaption);
    plat::SetDlgItemText(dialog, kQueryTextId, q->question);
    for (size_t i = 0; i < q->choices.size(); ++i)
      plat::SetDlgItemText(dialog, kQueryFirstButtonId + kQueryButtonStep * int(i), q->choices[i]);
    return 1;
  }
  if (message != WM_COMMAND || HIWORD(wparam) != BN_CLICKED) return 0;
  int id = LOWORD(wparam);
  if (id == kIdCancel) {
    plat::EndDialog(dialog, 0);
    return 1;
  }
  // Button identifiers step by 16 from 512: id 544 gives (544 - 512) / 16 = 2, so the dialog ends
  // with 3 and RunQueryDialog returns 2. Identifiers off that grid are ignored.
  if (id < kQueryFirstButtonId || (id - kQueryFirstButtonId) % kQueryButtonStep != 0) return 0;
  plat::EndDialog(dialog, 1 + (id - kQueryFirstButtonId) / kQueryButtonStep);
  return 1;
}
}  // namespace

void* QueryTemplateNew(int choices) {
  if (choices < 1 || choices > kQueryMaxChoices) return nullptr;
  // One item for the text plus one per button; the height grows 20 per button, so 3 choices make
  // it 92.
  void* t = DialogTemplateNew(kSetupDialogStyle, choices + 1, kDialogX, kDialogY, 142, 20 * choices + 32);
  if (!t) return nullptr;
  DialogSetWidget(t, 0, kQueryTextId, kStaticClass, kTextStyle, 40, 8, 92, 8);
  for (int i = 0; i < choices; ++i) {
    DWORD style = (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP;
    DialogSetWidget(t, i + 1, kQueryFirstButtonId + kQueryButtonStep * i, kButtonClass, style, 12, 28 + 20 * i, 116,
                    14);
  }
  return t;
}

int RunQueryDialog(const char* question, std::span<const char* const> choices) {
  void* t = QueryTemplateNew(int(choices.size()));
  if (!t) return kQueryNotMade;
  Query q{question, choices};
  HWND focus = plat::GetFocus();
  intptr_t r = plat::DialogBoxIndirectParam(t, GhMainWnd, QueryProc, reinterpret_cast<LPARAM>(&q));
  // The earlier focus is restored only if that window still exists.
  if (focus && plat::IsWindow(focus)) plat::SetFocus(focus);
  DialogTemplateDelete(t);
  if (r < 0) return kQueryNotMade;
  // A result above the count is treated as a cancel, the same as 0.
  if (r == 0 || r > intptr_t(choices.size())) return kQueryCancelled;
  return int(r - 1);
}

}  // namespace tvx::setup
