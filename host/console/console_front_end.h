// The console front end: shows the window models as text. STDOUT lines go
// to standard output; message boxes, the abort question and (when asked)
// status and headline changes go to standard error; message boxes, the
// abort question and print dialogs are answered as the options say.
//
// Its callbacks run on whatever thread changes a model or asks for a box;
// they never wait for another thread, only post.
#pragma once
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "host/console/console_options.h"
#include "platform/handle.h"
#include "platform/message_box.h"
#include "platform/window_listener.h"

namespace tvx {

class ConsoleFrontEnd {
 public:
  explicit ConsoleFrontEnd(const ConsoleOptions& options);
  ~ConsoleFrontEnd();

  void Install();
  void Uninstall();

  // Signalled when the first runner window exists.
  HANDLE started() const { return started_.get(); }
  // The runner that keys go to: the active child, else the newest runner.
  HWND KeyTarget();
  // The next abort question is answered Yes, whatever the options say.
  void AnswerNextAbortYes();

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
  void PrintNewLines(HWND list);
  void PrintStatus(HWND bar);
  void PrintHeadline(HWND headline);
  void AnswerAbortDialog(HWND dialog);
  int AnswerBox(const plat::MessageBoxRequest& request);
  // The button given for a caption, or none (0).
  int TakeAnswer(const std::string& caption);

  ConsoleOptions options_;
  plat::UniqueHandle started_;
  std::mutex mutex_;  // guards everything below; held only to print and update
  std::unordered_map<HWND, ListState> lists_;
  std::unordered_map<HWND, StatusState> bars_;
  std::map<std::string, std::deque<int>> answers_;
  HWND newest_runner_ = 0;
  bool force_yes_ = false;
};

}  // namespace tvx
