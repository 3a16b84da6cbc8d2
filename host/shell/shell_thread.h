// The main window on a thread of its own, for a front end whose thread must
// never wait for a model (the Qt GUI thread). Start takes the screen's
// regional characters from the user's locale; the shell thread makes the
// main window, reads the recent lists, shows the splash panel for three
// seconds, starts the devices, runs the main loop until the main
// window closes (Exit, or the end of the session), waits for the last
// runner and destroys the main window. Started and joined by the front
// end's thread, after RunnerProgramStart and before RunnerProgramEnd.
#pragma once
#include <functional>

#include "platform/handle.h"
#include "tarvix/wintypes.h"

namespace tvx {

class ShellThread {
 public:
  ShellThread() = default;
  ShellThread(const ShellThread&) = delete;
  ShellThread& operator=(const ShellThread&) = delete;
  // Ends the session if it still runs, and joins.
  ~ShellThread();

  // False when the thread or the main window could not be made. `ended`
  // runs on the shell thread once everything is torn down.
  bool Start(std::function<void()> ended);
  // Tells every runner to stop, without questions; the thread then ends.
  void EndSession();
  // Waits for the thread to end.
  void Join();
  DWORD thread_id() const { return thread_id_; }

 private:
  DWORD Body(HANDLE ready, bool* made);

  plat::UniqueHandle thread_;
  DWORD thread_id_ = 0;
  HWND main_ = 0;  // written before Start returns; a dead handle names nothing
  std::function<void()> ended_;
};

}  // namespace tvx
