/*
 * Builds the abort question as a popup window of class "UserAbort". OpenAbortDialog reads the
 * texts for the runner's title and passes them with the runner through the create call. WM_CREATE
 * stores the runner, builds the controls and tells the owner the dialog opened. A button press
 * posts the abort on Yes, records the answer and destroys the window. WM_DESTROY reports that
 * answer to the owner. The class must be registered before OpenAbortDialog is called.
 */
#include "host/shell/user_abort_dialog.h"

#include "host/runner/runner_window.h"
#include "host/config/settings.h"
#include "host/config/shell_link.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/profile.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "platform/window_class.h"

namespace tvx {

namespace {
constexpr size_t kTextSize = 99;   // 98 characters and the NUL
constexpr size_t kTitleChars = 39;  // of the runner's title in the question
constexpr int kRunnerWord = 0;      // extra bytes: the runner window,
constexpr int kAnswerWord = int(sizeof(LONG_PTR));  // then the button pressed

// A value longer than the buffer is cut by the profile call to kTextSize - 1 characters.
std::string Text(const char* key, const char* fallback) {
  char buf[kTextSize];
  plat::GetPrivateProfileString(GszAppName, key, fallback, buf, sizeof buf, GszProfile);
  return buf;
}

// The file's text is never a format: its first "%s" takes the title, and
// anything else in it stands as written.
std::string Question(const std::string& text, const std::string& title) {
  size_t at = text.find("%s");
  if (at == std::string::npos) return text;
  // With "Quit experiment %s?" and a 50-character title, only the first 39 characters go in; any
  // text after the "%s" is kept.
  return text.substr(0, at) + title.substr(0, kTitleChars) + text.substr(at + 2);
}

// Lives on OpenAbortDialog's stack; this is sound only because WM_CREATE reads it during
// CreateWindowEx.
struct Making {
  AbortTexts texts;
  HWND runner;
};

void AddControl(HWND dialog, const char* cls, const char* text, DWORD style, RECT r, int id) {
  plat::CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                       r.bottom - r.top, dialog, id, nullptr);
}

void Build(HWND dialog, const AbortTexts& t) {
  AddControl(dialog, plat::kStaticClass, t.question.c_str(), SS_CENTER, {10, 10, 290, 30}, kAbortQuestionId);
  AddControl(dialog, plat::kStaticClass, t.statement.c_str(), SS_CENTER, {10, 35, 290, 55}, kAbortStatementId);
  AddControl(dialog, plat::kButtonClass, "&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP, {60, 70, 140, 95}, plat::IDYES);
  AddControl(dialog, plat::kButtonClass, "&No", BS_PUSHBUTTON | WS_TABSTOP, {160, 70, 240, 95}, plat::IDNO);
}

LRESULT DialogProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      auto* made = static_cast<const Making*>(cs->lpCreateParams);
      // WM_COMMAND and AbortDialogRunner read the runner back from this slot.
      plat::SetWindowLongPtr(w, kRunnerWord, LONG_PTR(made->runner));
      Build(w, made->texts);
      // The notice is sent rather than posted, so the owner learns of the dialog before
      // CreateWindowEx returns.
      plat::SendMessage(plat::GetParent(w), shell::kAbortDialogOpened, w, 0);
      return 0;
    }
    case WM_COMMAND: {
      WORD id = LOWORD(wp);
      // Commands from other controls are ignored.
      if (id != plat::IDYES && id != plat::IDNO && id != plat::IDCANCEL) return 0;
      if (id == plat::IDYES) plat::PostMessage(HWND(plat::GetWindowLongPtr(w, kRunnerWord)), runner::kAbort, 0, 0);
      // IDCANCEL (closing the dialog) is recorded as IDNO, so the owner only ever sees Yes or No.
      plat::SetWindowLongPtr(w, kAnswerWord, id == plat::IDYES ? plat::IDYES : plat::IDNO);
      plat::DestroyWindow(w);
      return 0;
    }
    case WM_DESTROY:
      // The owner gets the dialog and its recorded answer as the window goes.
      plat::SendMessage(plat::GetParent(w), shell::kAbortDialogClosed, w, plat::GetWindowLongPtr(w, kAnswerWord));
      return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}
}  // namespace

AbortTexts ReadAbortTexts(const std::string& runner_title) {
  AbortTexts t;
  t.title = Text("AbortTitle", "Abort Experiment");
  t.question = Question(Text("AbortQuestion", "Quit experiment %s?"), runner_title);
  t.statement = Text("AbortStatement", "Warning! Data may be lost!");
  return t;
}

bool RegisterUserAbortClass() {
  // The class needs two extra words, one for the runner and one for the answer. If registration
  // fails because the class already exists, GetClassInfo still reports success, so repeated calls
  // return true.
  if (plat::RegisterClass({kUserAbortClass, DialogProc, int(2 * sizeof(LONG_PTR)), 0, 0})) return true;
  return plat::GetClassInfo(kUserAbortClass).has_value();
}

HWND OpenAbortDialog(HWND owner, HWND runner) {
  // The runner's window text becomes the title in the question; an unknown runner window gives no
  // dialog.
  auto info = plat::GetWindowInfo(runner);
  if (!info) return 0;
  Making made{ReadAbortTexts(info->text), runner};
  HWND dialog = plat::CreateWindowEx(0, kUserAbortClass, made.texts.title.c_str(), WS_POPUP | WS_CAPTION, 0, 0,
                                     300, 110, owner, 0, &made);
  if (!dialog) return 0;
  plat::ShowWindow(dialog, SW_SHOW);
  return dialog;
}

HWND AbortDialogRunner(HWND dialog) { return HWND(plat::GetWindowLongPtr(dialog, kRunnerWord)); }

}  // namespace tvx
