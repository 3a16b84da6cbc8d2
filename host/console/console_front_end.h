// The console front end: shows the window models as text. STDOUT lines go
// to standard output; message boxes, the abort question and (when asked)
// status and headline changes go to standard error; message boxes, the
// abort question, print dialogs and dialogs built from templates
// (ConsoleDialogs) are answered as the options say.
//
// Its callbacks run on whatever thread changes a model or asks for a box;
// they never wait for another thread, only post.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/console/console_dialogs.h"
#include "host/console/console_options.h"
#include "host/console/curve_pictures.h"
#include "platform/clock.h"
#include "platform/handle.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/window_listener.h"

namespace tvx {

class ConsoleFrontEnd {
 public:
  explicit ConsoleFrontEnd(const ConsoleOptions& options);
  ~ConsoleFrontEnd();

  void Install();
  void Uninstall();

  // A wait window that has opened: its runner, and when on the program's clock.
  struct WaitOpening {
    HWND runner;
    plat::Duration at;
  };

  // Signalled when the first runner window exists.
  HANDLE started() const { return started_.get(); }
  // Set (auto-reset) each time a wait window opens.
  HANDLE wait_opened() const { return wait_opened_.get(); }
  // The wait windows opened so far, in order.
  std::vector<WaitOpening> WaitOpenings();
  // The runner that keys go to: the active child, else the newest runner.
  HWND KeyTarget();
  // Ctrl-C: every runner is asked to abort as by F1 answered Yes, those
  // whose F1 is bound now and each other one once its F1 is bound; every
  // abort question from then on is answered Yes, whatever the options say.
  void AbortEveryRunner();

 private:
  struct ListState {
    uint64_t layout = 0;
    int printed = 0;
  };
  struct StatusState {
    std::string part0, part4;
  };

  void OnChange(HWND window, plat::WindowChange change);
  void OnCreated(HWND window);
  void OnButtonState(HWND runner, const plat::WindowInfo& button);
  void OnAbortButtonState(HWND runner, const plat::WindowInfo& button);
  void PrintNewLines(HWND list);
  void PrintStatus(HWND bar);
  void PrintHeadline(HWND headline);
  void AnswerAbortDialog(HWND dialog);
  int AnswerBox(const plat::MessageBoxRequest& request);
  // The next answer given for a caption, or none; under mutex_.
  std::optional<BoxAnswer> TakeAnswer(const std::string& caption);

  ConsoleOptions options_;
  plat::UniqueHandle started_;
  plat::UniqueHandle wait_opened_;
  std::mutex mutex_;  // guards everything below; held only to print and update
  std::unordered_map<HWND, ListState> lists_;
  std::unordered_map<HWND, StatusState> bars_;
  std::map<std::string, std::deque<BoxAnswer>> answers_;
  HWND newest_runner_ = 0;
  // A wait window opens when its runner's F2 is enabled for it: only then
  // does a key reach it. Made but not yet open: window -> its runner.
  std::unordered_map<HWND, HWND> unopened_waits_;
  std::vector<WaitOpening> wait_openings_;
  bool aborting_ = false;  // after Ctrl-C
  std::shared_ptr<CurvePictures> pictures_;  // with --save-curves
  ConsoleDialogs dialogs_;  // its own lock; calls back TakeAnswer under mutex_
};

}  // namespace tvx
