// Windows as records. A window belongs to the thread that created it: its
// procedure runs only there (SendMessage from another thread is carried
// over), and only that thread may destroy it. The record itself (text,
// styles, words, properties, relations) is guarded by one process-wide lock,
// so the accessors here may be called from any thread; none of them calls a
// window procedure while holding it. Those that send a message (texts,
// EnableWindow, ShowWindow, MoveWindow) wait for the owner thread when
// called from another one: a front end never calls them, it posts
// messages and reads GetWindowInfo and the controls' snapshots.
//
// A handle is an id with a generation count: once a window is destroyed its
// handle names nothing, even after the slot is reused.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tarvix/wintypes.h"

namespace tvx::plat {

// WM_NCCREATE and WM_CREATE receive a CREATESTRUCT. `menu_or_id` is the
// control identifier of a child window. x, y, w, h may be CW_USEDEFAULT (0).
HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x,
                    int y, int width, int height, HWND parent, intptr_t menu_or_id, void* param);
// Owner thread only (else ERROR_ACCESS_DENIED). The window gets WM_DESTROY
// while its children still exist, then its owned and child windows are
// destroyed, then it gets WM_NCDESTROY and its handle dies; messages still
// queued for it are dropped, its timers killed. A child that belongs to
// another thread is destroyed by that thread (a sent message), which must
// therefore be serving messages.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Window words. Negative indexes: GWLP_WNDPROC (subclassing: returns the
// previous procedure), GWLP_USERDATA, GWLP_ID, GWL_STYLE, GWL_EXSTYLE,
// GWLP_HWNDPARENT (owner). Others are byte offsets into the class's extra
// bytes; 0 with ERROR_INVALID_PARAMETER outside them.
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
int32_t GetWindowLong(HWND window, int index);
int32_t SetWindowLong(HWND window, int index, int32_t value);

// Properties by name (case-insensitive).
BOOL SetProp(HWND window, const char* name, HANDLE value);
HANDLE GetProp(HWND window, const char* name);
HANDLE RemoveProp(HWND window, const char* name);

// The parent of a child window, the owner of any other.
HWND GetParent(HWND window);
HWND SetParent(HWND child, HWND new_parent);
std::vector<HWND> GetChildren(HWND window);  // in creation order
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
DWORD GetWindowThreadId(HWND window);

// These send WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH, so they may block
// on another thread: a front end reads texts from GetWindowInfo instead.
BOOL SetWindowText(HWND window, const char* text);
int GetWindowText(HWND window, char* buffer, int size);
std::string GetWindowTextString(HWND window);

// Returns whether the window was disabled before; sends WM_ENABLE on change.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);  // the window and all its ancestors
// Positions are relative to the parent; there are no frames, so the client
// area is the window's size. Sends WM_MOVE and WM_SIZE.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
// Keyboard focus of the calling thread; sends WM_KILLFOCUS and WM_SETFOCUS.
HWND SetFocus(HWND window);
HWND GetFocus();

// A copy of a window's record, safe to take from any thread (the front end).
struct WindowInfo {
  HWND handle = 0;
  std::string class_name;
  std::string text;
  DWORD style = 0;
  DWORD ex_style = 0;
  int id = 0;
  RECT rect{};
  HWND parent = 0;
  HWND owner = 0;
  DWORD thread_id = 0;
  std::vector<HWND> children;
  bool enabled = false;
  bool visible = false;
};
std::optional<WindowInfo> GetWindowInfo(HWND window);
// Windows without a parent, in creation order.
std::vector<HWND> GetTopLevelWindows();

// Destroys its window when it goes out of scope (on the owner thread).
class UniqueWindow {
 public:
  UniqueWindow() = default;
  explicit UniqueWindow(HWND w) : w_(w) {}
  UniqueWindow(UniqueWindow&& o) noexcept : w_(std::exchange(o.w_, 0)) {}
  UniqueWindow& operator=(UniqueWindow&& o) noexcept {
    if (this != &o) reset(std::exchange(o.w_, 0));
    return *this;
  }
  ~UniqueWindow() { reset(); }
  HWND get() const { return w_; }
  HWND release() { return std::exchange(w_, 0); }
  void reset(HWND w = 0) {
    if (w_ && IsWindow(w_)) DestroyWindow(w_);
    w_ = w;
  }

 private:
  HWND w_ = 0;
};

}  // namespace tvx::plat
