// Answers dialogs built from templates for the console front end: a dialog
// that opens gets the --dialog settings for its caption, then the button
// --answer names (else its default push button), all as posted messages, as
// a user's input would come. Should the dialog still be open once those are
// handled (its procedure refused to close), the next answer is pressed, a
// few times at most, then Cancel; nobody is left waiting for a user.
//
// Its calls come from the window listener, on the thread that changed the
// dialog; they never wait for another thread.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/console/console_options.h"
#include "platform/window_listener.h"

namespace tvx {

class ConsoleDialogs {
 public:
  // The next button named for a caption (empty: none); safe to call from
  // any thread.
  using TakeAnswer = std::function<std::string(const std::string& caption)>;
  // Where reports go (standard error in the program).
  using Report = std::function<void(const std::string& text)>;

  ConsoleDialogs(std::vector<DialogField> fields, TakeAnswer take, Report report);

  // Whether `window` is a dialog from a template; if so it was handled.
  bool OnChange(HWND window, plat::WindowChange change);

  // How often a dialog that stays open is answered before Cancel.
  static constexpr int kMaxPresses = 5;

 private:
  struct Progress {
    int presses = 0;
    bool cancelled = false;
  };

  using Checks = std::unordered_map<HWND, int>;  // check boxes as the fields set them

  void Open(HWND dialog, const std::string& caption);
  void Press(HWND dialog, const std::string& caption, int presses);
  void SetField(HWND dialog, const DialogField& f, Checks& planned);
  void SetCheck(HWND box, const DialogField& f, Checks& planned);

  std::vector<DialogField> fields_;
  TakeAnswer take_;
  Report report_;
  std::mutex mutex_;  // guards progress_; held only to read and update it
  std::unordered_map<HWND, Progress> progress_;
};

// The text of a control as a name: without '&' (a doubled "&&" stands for
// one '&').
std::string ControlName(const std::string& text);

}  // namespace tvx
