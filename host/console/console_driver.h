// Drives a run from the console: presses the function keys the options ask
// for at their times or when wait windows open, and turns Ctrl-C into F1
// answered Yes in every runner (a second Ctrl-C ends the program). A thread
// of its own; it only posts key messages to runners.
#pragma once
#include <optional>
#include <vector>

#include "host/console/console_front_end.h"
#include "platform/clock.h"
#include "platform/handle.h"

namespace tvx {

class ConsoleDriver {
 public:
  ConsoleDriver(std::vector<KeyPress> presses, ConsoleFrontEnd& front_end);
  ~ConsoleDriver();

  void Start();
  void Stop();

  // Call first thing in main(), before any thread exists: Ctrl-C then
  // reaches only the driver.
  static void BlockInterrupts();

 private:
  // When a press is due and where it goes (0: wherever keys go then).
  struct Due {
    plat::Duration at;
    HWND target;
  };

  DWORD Run();
  void PressF1OnInterrupt();
  void Press(HWND target, int key);
  // None while the event it waits for has not come.
  static std::optional<Due> DueOf(const KeyPress& press, plat::Duration start,
                                  const std::vector<ConsoleFrontEnd::WaitOpening>& waits);

  std::vector<KeyPress> presses_;
  ConsoleFrontEnd& front_end_;
  plat::UniqueHandle stop_;
  plat::UniqueHandle thread_;
  plat::UniqueHandle interrupt_thread_;
  DWORD thread_id_ = 0;
  int wake_[2] = {-1, -1};  // a byte in the pipe ends the interrupt thread
};

}  // namespace tvx
