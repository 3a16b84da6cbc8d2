// The window table, for the parts of the layer that keep state in window
// records (messages, timers, modal loops, controls).
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window_class.h"

namespace tvx::plat {

class ControlModel;

struct WindowRec {
  HWND self = 0;
  WindowClassInfo cls;
  WNDPROC proc = nullptr;
  std::vector<unsigned char> extra;
  std::map<std::string, HANDLE> props;  // by lower-case name
  HWND parent = 0;
  HWND owner = 0;
  std::vector<HWND> children;
  int id = 0;
  std::string text;
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT rect{};
  DWORD thread_id = 0;
  LONG_PTR user_data = 0;
  std::shared_ptr<ControlModel> model;
  bool destroying = false;
  bool modal_ended = false;
  intptr_t modal_result = 0;
};

// Guards every WindowRec and the table. Never held while calling out.
std::mutex& UserLock();
// The live record of a handle, or null; under UserLock().
WindowRec* FindLocked(HWND window);
// The procedure and owner thread of a window; false for a dead handle.
bool ProcAndThread(HWND window, WNDPROC* proc, DWORD* thread_id);
// Forgets a thread's windows without calling their procedures (the thread
// has ended; there is nobody left to run them).
// At a thread's end: destroys its windows as DestroyWindow does (so their
// procedures see WM_DESTROY and WM_NCDESTROY and free what they hold), then
// drops whatever could not be destroyed. Runs on the ending thread.
void EndThreadWindows(DWORD thread_id);
void DropThreadWindows(DWORD thread_id);

}  // namespace tvx::plat
