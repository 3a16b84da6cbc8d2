// The "UserAbort" dialog: asks whether to abort a runner. A window of the
// main thread, owned by the main window; a front end shows it and presses
// its Yes or No button (BM_CLICK). Yes posts the abort to the runner.
#pragma once
#include <string>

#include "tarvix/wintypes.h"

namespace tvx {

inline constexpr const char* kUserAbortClass = "UserAbort";
enum : int { kAbortQuestionId = 100, kAbortStatementId = 101 };  // static texts; buttons IDYES, IDNO

struct AbortTexts {
  std::string title, question, statement;
};

// The texts from the INI file (section Tarvix: AbortTitle, AbortQuestion,
// AbortStatement) for a runner window of the given title.
AbortTexts ReadAbortTexts(const std::string& runner_title);

bool RegisterUserAbortClass();
// Main thread. None when it cannot be made.
HWND OpenAbortDialog(HWND owner, HWND runner);
// The runner a dialog asks about.
HWND AbortDialogRunner(HWND dialog);

}  // namespace tvx
