// Drives a run from the console: presses the function keys the options ask
// for at their times, and turns Ctrl-C into F1 answered Yes. A thread of
// its own; it only posts key messages to the runner that has the keys.
#pragma once
#include <vector>

#include "host/console/console_front_end.h"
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
  DWORD Run();
  void PressF1OnInterrupt();
  void Press(int key);

  std::vector<KeyPress> presses_;
  ConsoleFrontEnd& front_end_;
  plat::UniqueHandle stop_;
  plat::UniqueHandle thread_;
  plat::UniqueHandle interrupt_thread_;
  DWORD thread_id_ = 0;
  int wake_[2] = {-1, -1};  // a byte in the pipe ends the interrupt thread
};

}  // namespace tvx
