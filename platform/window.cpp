/*
 * Keeps every window of the process in one table of slots, each addressed by a handle that carries
 * a generation and a slot index. Reads and writes of a record happen under UserLock. Messages and
 * NotifyWindowChange run only after the lock is released, so window procedures and listeners may
 * call back into these functions. Creation sends WM_NCCREATE and WM_CREATE. Destruction marks the
 * record, sends WM_DESTROY, takes down owned and child windows, sends WM_NCDESTROY, purges queued
 * messages and frees the slot. Focus is tracked per thread.
 */
#include "platform/window.h"

#include <cstring>
#include <deque>

#include "platform/last_error.h"
#include "platform/message_queue_internal.h"
#include "platform/send_message.h"
#include "platform/text.h"
#include "platform/thread_state.h"
#include "platform/window_internal.h"
#include "platform/window_listener.h"

namespace tvx::plat {

namespace {
// A handle is generation << 16 | slot index; slot 0 is never used, so no
// handle is 0. Freed slots are reused oldest first.
constexpr uint32_t kMaxSlots = 0xFFFF;

// generation goes up on each allocation of the slot, and rec is null while the slot is free.
struct Slot {
  uint16_t generation = 0;
  std::unique_ptr<WindowRec> rec;
};

// slots starts with one unused entry at index 0. free is a FIFO of released indexes, and top_level
// holds every window without a parent, in creation order.
struct WindowTable {
  std::vector<Slot> slots{1};
  std::deque<uint32_t> free;
  std::vector<HWND> top_level;  // creation order
};

// Never destroyed (nor is the lock): a thread that ends after main() has
// returned still takes its windows down.
WindowTable& Table() {  // under UserLock()
  // Deliberately leaked with new, so the table is never destroyed.
  static auto* table = new WindowTable;
  return *table;
}

// Each thread has its own focus window. It can outlive the window it names, which is why GetFocus
// checks it.
thread_local HWND t_focus = 0;

// Reuses the oldest freed slot, otherwise grows the table up to index 0xFFFF, and returns 0 when
// neither is possible. Example: generation 2 in slot 5 gives handle 0x20005.
HWND AllocateLocked(std::unique_ptr<WindowRec> rec) {
  WindowTable& t = Table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.front();
    t.free.pop_front();
  } else if (t.slots.size() <= kMaxSlots) {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  } else {
    return 0;
  }
  Slot& s = t.slots[index];
  // Skipping generation 0 when the counter wraps means a handle never carries 0 as its generation.
  if (++s.generation == 0) s.generation = 1;
  rec->self = static_cast<HWND>(s.generation) << 16 | index;
  s.rec = std::move(rec);
  return s.rec->self;
}

void Unlink(std::vector<HWND>& list, HWND w) { std::erase(list, w); }

// A handle goes dead as soon as its record is reset. Once the slot is reused, the new generation
// keeps the old handle from matching.
void FreeLocked(HWND window) {
  WindowRec* rec = FindLocked(window);
  if (!rec) return;
  // A window whose parent is already gone is unlinked from top_level instead of from a children
  // list.
  if (WindowRec* parent = FindLocked(rec->parent))
    Unlink(parent->children, window);
  else
    Unlink(Table().top_level, window);
  uint32_t index = window & 0xFFFF;
  Table().slots[index].rec.reset();
  Table().free.push_back(index);
}

// Runs `f` on a live record under the lock; false for a dead handle.
template <class F>
bool WithRec(HWND window, F f) {
  // f runs while UserLock is held, so it must not send messages or call anything that takes
  // UserLock.
  std::lock_guard lock(UserLock());
  WindowRec* rec = FindLocked(window);
  if (!rec) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  f(*rec);
  return true;
}

bool ExtraRange(const WindowRec& rec, int index, size_t size) {
  // Example: with 16 extra bytes, index 8 and size 8 fit, while index 12 with size 8 does not.
  return index >= 0 && static_cast<size_t>(index) + size <= rec.extra.size();
}

std::unique_ptr<WindowRec> NewRecord(const WindowClassInfo& cls, DWORD style, DWORD ex_style, RECT rect,
                                     intptr_t menu_or_id) {
  // The record belongs to the creating thread. The menu-or-id value becomes the control id only
  // for WS_CHILD windows.
  auto rec = std::make_unique<WindowRec>();
  rec->cls = cls;
  rec->proc = cls.proc;
  rec->extra.assign(static_cast<size_t>(cls.extra_bytes), 0);
  rec->style = style;
  rec->ex_style = ex_style;
  rec->rect = rect;
  rec->thread_id = Current().id;
  if (style & WS_CHILD) rec->id = static_cast<int>(menu_or_id);
  return rec;
}

// CW_USEDEFAULT has no default placement here and counts as 0.
int OrZero(int v) { return v == CW_USEDEFAULT ? 0 : v; }

// Windows of other threads are asked to destroy themselves with TVX_WM_DESTROYCHILD, because
// DestroyWindow refuses a window owned by another thread with ERROR_ACCESS_DENIED.
void DestroyRelated(const std::vector<HWND>& windows) {
  for (HWND w : windows) {
    if (!IsWindow(w)) continue;
    if (GetWindowThreadId(w) == Current().id)
      DestroyWindow(w);
    else
      SendMessage(w, TVX_WM_DESTROYCHILD, 0, 0);
  }
}
}  // namespace

std::mutex& UserLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Example: 0x20005 splits into slot 5 and generation 2. Index 0, an index past the table, a free
// slot or a different generation all give null.
WindowRec* FindLocked(HWND window) {
  uint32_t index = window & 0xFFFF;
  auto generation = static_cast<uint16_t>(window >> 16);
  WindowTable& t = Table();
  if (index == 0 || index >= t.slots.size()) return nullptr;
  Slot& s = t.slots[index];
  return (s.generation == generation && s.rec) ? s.rec.get() : nullptr;
}

// Copies both values under the lock, so the caller can run the procedure without holding it.
bool ProcAndThread(HWND window, WNDPROC* proc, DWORD* thread_id) {
  std::lock_guard lock(UserLock());
  WindowRec* rec = FindLocked(window);
  if (!rec) return false;
  *proc = rec->proc;
  *thread_id = rec->thread_id;
  return true;
}

// Roots go through DestroyWindow with its full sequence of messages; then DropThreadWindows frees
// whatever is still left without sending any.
void EndThreadWindows(DWORD thread_id) {
  // The thread's outermost windows: a parent or owner on another thread (or
  // none) makes a window a root here; destroying the roots takes the rest.
  std::vector<HWND> roots;
  {
    std::lock_guard lock(UserLock());
    for (const Slot& s : Table().slots) {
      // Records already marked as being destroyed are skipped, since their own DestroyWindow call
      // is under way.
      if (!s.rec || s.rec->thread_id != thread_id || s.rec->destroying) continue;
      WindowRec* up = FindLocked(s.rec->parent ? s.rec->parent : s.rec->owner);
      if (!up || up->thread_id != thread_id) roots.push_back(s.rec->self);
    }
  }
  // Destroying one root can already have taken down a later one, hence the IsWindow check.
  for (HWND w : roots)
    if (IsWindow(w)) DestroyWindow(w);
  DropThreadWindows(thread_id);
}

// Frees every record of the thread under one lock hold, without sending any messages. The
// listeners hear about it after the lock is released.
void DropThreadWindows(DWORD thread_id) {
  std::vector<HWND> dropped;
  {
    std::lock_guard lock(UserLock());
    for (const Slot& s : Table().slots)
      if (s.rec && s.rec->thread_id == thread_id) dropped.push_back(s.rec->self);
    for (HWND w : dropped) FreeLocked(w);
  }
  for (HWND w : dropped) NotifyWindowChange(w, WindowChange::kDestroyed);
}

HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x,
                    int y, int width, int height, HWND parent, intptr_t menu_or_id, void* param) {
  std::optional<WindowClassInfo> cls = GetClassInfo(class_name);
  if (!cls) return 0;
  // Example: x 10, y 20, width 100, height 50 give {10, 20, 110, 70}.
  RECT rect{OrZero(x), OrZero(y), OrZero(x) + OrZero(width), OrZero(y) + OrZero(height)};
  auto rec = NewRecord(*cls, style, ex_style, rect, menu_or_id);
  HWND window;
  {
    std::lock_guard lock(UserLock());
    WindowRec* p = FindLocked(parent);
    // A child needs a live parent. A non-child given a live parent becomes owned by it instead,
    // and a dead parent handle is simply ignored.
    if ((style & WS_CHILD) && !p) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (style & WS_CHILD)
      rec->parent = parent;
    else if (p)
      rec->owner = parent;
    window = AllocateLocked(std::move(rec));
    if (!window) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    (p && (style & WS_CHILD) ? p->children : Table().top_level).push_back(window);
  }
  CREATESTRUCT cs{param, nullptr, menu_or_id, parent, OrZero(height), OrZero(width), OrZero(y),
                  OrZero(x), style, title, class_name, ex_style};
  auto lp = reinterpret_cast<LPARAM>(&cs);
  // If WM_NCCREATE refuses, the window gets WM_NCDESTROY but no WM_DESTROY, and it is freed
  // directly.
  if (!SendMessage(window, WM_NCCREATE, 0, lp)) {
    SendMessage(window, WM_NCDESTROY, 0, 0);
    std::lock_guard lock(UserLock());
    FreeLocked(window);
    return 0;
  }
  // A WM_CREATE result of -1 triggers the full DestroyWindow sequence.
  if (SendMessage(window, WM_CREATE, 0, lp) == -1) {
    DestroyWindow(window);
    return 0;
  }
  NotifyWindowChange(window, WindowChange::kCreated);
  if (cs.hwndParent && (style & WS_CHILD)) NotifyWindowChange(cs.hwndParent, WindowChange::kStructure);
  return window;
}

BOOL DestroyWindow(HWND window) {
  std::vector<HWND> children, owned;
  DWORD thread_id = 0;
  HWND parent = 0;
  {
    std::lock_guard lock(UserLock());
    WindowRec* rec = FindLocked(window);
    if (!rec) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (rec->thread_id != Current().id) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A repeated call during teardown, such as one from a WM_DESTROY handler or from
    // DestroyRelated, returns FALSE without setting an error.
    if (rec->destroying) return FALSE;
    rec->destroying = true;
    rec->style &= ~WS_VISIBLE;
    thread_id = rec->thread_id;
    parent = rec->parent;
    // The children are copied because each child unlinks itself from this list as it is destroyed.
    children = rec->children;
    for (const Slot& s : Table().slots)
      if (s.rec && s.rec->owner == window && !s.rec->destroying) owned.push_back(s.rec->self);
  }
  if (t_focus == window) t_focus = 0;
  // Order: the window itself gets WM_DESTROY, then its owned windows and children are destroyed,
  // and WM_NCDESTROY comes last, while the handle is still live.
  SendMessage(window, WM_DESTROY, 0, 0);
  DestroyRelated(owned);
  DestroyRelated(children);
  SendMessage(window, WM_NCDESTROY, 0, 0);
  // Drops messages still queued for the handle before its slot can be reused.
  PurgeWindowMessages(thread_id, window);
  {
    std::lock_guard lock(UserLock());
    FreeLocked(window);
  }
  NotifyWindowChange(window, WindowChange::kDestroyed);
  if (parent) NotifyWindowChange(parent, WindowChange::kStructure);
  return TRUE;
}

BOOL IsWindow(HWND window) {
  std::lock_guard lock(UserLock());
  return FindLocked(window) != nullptr;
}

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A null procedure yields 0.
  return proc ? proc(window, message, wparam, lparam) : 0;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // Stores the title from CREATESTRUCT and returns TRUE so that creation goes on.
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
      WithRec(window, [&](WindowRec& r) { r.text = (cs && cs->lpszName) ? cs->lpszName : ""; });
      return TRUE;
    }
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lparam);
      if (!WithRec(window, [&](WindowRec& r) { r.text = text ? text : ""; })) return FALSE;
      NotifyWindowChange(window, WindowChange::kText);
      return TRUE;
    }
    case WM_GETTEXT: {
      size_t n = 0;
      // wparam is the buffer capacity. The result is whatever CopyOut reports, and 0 for a dead
      // window.
      WithRec(window, [&](WindowRec& r) { n = CopyOut(r.text, reinterpret_cast<char*>(lparam), wparam); });
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      size_t n = 0;
      WithRec(window, [&](WindowRec& r) { n = r.text.size(); });
      return static_cast<LRESULT>(n);
    }
    // Closing a window destroys it.
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    default:
      return 0;
  }
}

// Negative indexes name fields of the record, and non-negative ones are byte offsets into the
// class's extra bytes. Any failure returns 0.
LONG_PTR GetWindowLongPtr(HWND window, int index) {
  LONG_PTR v = 0;
  WithRec(window, [&](WindowRec& r) {
    switch (index) {
      case GWLP_WNDPROC: v = reinterpret_cast<LONG_PTR>(r.proc); break;
      case GWLP_USERDATA: v = r.user_data; break;
      case GWLP_ID: v = r.id; break;
      case GWL_STYLE: v = static_cast<LONG_PTR>(r.style); break;
      case GWL_EXSTYLE: v = static_cast<LONG_PTR>(r.ex_style); break;
      // Gives the parent for a child and the owner otherwise, the same answer as GetParent.
      case GWLP_HWNDPARENT: v = (r.style & WS_CHILD) ? r.parent : r.owner; break;
      default:
        if (ExtraRange(r, index, sizeof v))
          std::memcpy(&v, &r.extra[static_cast<size_t>(index)], sizeof v);
        else
          SetLastError(ERROR_INVALID_PARAMETER);
    }
  });
  return v;
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  LONG_PTR old = 0;
  bool state_changed = false;
  WithRec(window, [&](WindowRec& r) {
    // The last error is cleared first, so a caller can tell a stored 0 from a failure.
    SetLastError(ERROR_SUCCESS);
    switch (index) {
      case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(r.proc);
        r.proc = reinterpret_cast<WNDPROC>(value);
        break;
      case GWLP_USERDATA: old = std::exchange(r.user_data, value); break;
      case GWLP_ID: old = std::exchange(r.id, static_cast<int>(value)); break;
      case GWL_STYLE:
        old = static_cast<LONG_PTR>(std::exchange(r.style, static_cast<DWORD>(value)));
        // Only a style change is reported to the listeners.
        state_changed = true;
        break;
      case GWL_EXSTYLE: old = static_cast<LONG_PTR>(std::exchange(r.ex_style, static_cast<DWORD>(value))); break;
      // Changes only the owner; no parent or children list is touched.
      case GWLP_HWNDPARENT: old = std::exchange(r.owner, static_cast<HWND>(value)); break;
      default:
        if (ExtraRange(r, index, sizeof value)) {
          std::memcpy(&old, &r.extra[static_cast<size_t>(index)], sizeof old);
          std::memcpy(&r.extra[static_cast<size_t>(index)], &value, sizeof value);
        } else {
          SetLastError(ERROR_INVALID_PARAMETER);
        }
    }
  });
  if (state_changed) NotifyWindowChange(window, WindowChange::kState);
  return old;
}

int32_t GetWindowLong(HWND window, int index) {
  // For non-negative indexes only 4 bytes are read, from the same extra bytes that the Ptr variant
  // reads 8 from.
  if (index < 0) return static_cast<int32_t>(GetWindowLongPtr(window, index));
  int32_t v = 0;
  WithRec(window, [&](WindowRec& r) {
    if (ExtraRange(r, index, sizeof v))
      std::memcpy(&v, &r.extra[static_cast<size_t>(index)], sizeof v);
    else
      SetLastError(ERROR_INVALID_PARAMETER);
  });
  return v;
}

int32_t SetWindowLong(HWND window, int index, int32_t value) {
  if (index < 0) return static_cast<int32_t>(SetWindowLongPtr(window, index, value));
  int32_t old = 0;
  WithRec(window, [&](WindowRec& r) {
    SetLastError(ERROR_SUCCESS);
    if (!ExtraRange(r, index, sizeof value)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return;
    }
    std::memcpy(&old, &r.extra[static_cast<size_t>(index)], sizeof old);
    std::memcpy(&r.extra[static_cast<size_t>(index)], &value, sizeof value);
  });
  return old;
}

BOOL SetProp(HWND window, const char* name, HANDLE value) {
  if (!name) return FALSE;
  // Names are lowercased, so property lookups ignore case.
  return WithRec(window, [&](WindowRec& r) { r.props[ToLower(name)] = value; });
}

HANDLE GetProp(HWND window, const char* name) {
  HANDLE v = nullptr;
  if (name)
    WithRec(window, [&](WindowRec& r) {
      auto it = r.props.find(ToLower(name));
      if (it != r.props.end()) v = it->second;
    });
  return v;
}

HANDLE RemoveProp(HWND window, const char* name) {
  HANDLE v = nullptr;
  if (name)
    WithRec(window, [&](WindowRec& r) {
      auto it = r.props.find(ToLower(name));
      if (it == r.props.end()) return;
      v = it->second;
      r.props.erase(it);
    });
  return v;
}

HWND GetParent(HWND window) {
  HWND p = 0;
  WithRec(window, [&](WindowRec& r) { p = (r.style & WS_CHILD) ? r.parent : r.owner; });
  return p;
}

// A new_parent of 0 moves the window to top_level. The notifications go out only after the lock is
// released.
HWND SetParent(HWND child, HWND new_parent) {
  HWND old = 0;
  bool ok = false;
  {
    std::lock_guard lock(UserLock());
    WindowRec* c = FindLocked(child);
    WindowRec* p = FindLocked(new_parent);
    if (!c || (new_parent && !p)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // A window cannot move under itself or its own descendants.
    for (WindowRec* a = p; a; a = FindLocked(a->parent))
      if (a == c) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
    old = c->parent;
    if (WindowRec* o = FindLocked(old))
      Unlink(o->children, child);
    else
      Unlink(Table().top_level, child);
    c->parent = new_parent;
    (p ? p->children : Table().top_level).push_back(child);
    ok = true;
  }
  if (ok) {
    if (old) NotifyWindowChange(old, WindowChange::kStructure);
    if (new_parent) NotifyWindowChange(new_parent, WindowChange::kStructure);
  }
  return old;
}

std::vector<HWND> GetChildren(HWND window) {
  std::vector<HWND> v;
  WithRec(window, [&](WindowRec& r) { v = r.children; });
  return v;
}

HWND GetDlgItem(HWND parent, int id) {
  std::lock_guard lock(UserLock());
  WindowRec* p = FindLocked(parent);
  if (!p) return 0;
  // Looks only at direct children and returns the first one with a matching id.
  for (HWND c : p->children)
    if (WindowRec* r = FindLocked(c); r && r->id == id) return c;
  return 0;
}

int GetDlgCtrlID(HWND window) {
  int id = 0;
  WithRec(window, [&](WindowRec& r) { id = r.id; });
  return id;
}

DWORD GetWindowThreadId(HWND window) {
  DWORD t = 0;
  WithRec(window, [&](WindowRec& r) { t = r.thread_id; });
  return t;
}

BOOL SetWindowText(HWND window, const char* text) {
  return static_cast<BOOL>(SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowText(HWND window, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Cleared first so the buffer still holds an empty string when nothing is copied.
  buffer[0] = '\0';
  return static_cast<int>(
      SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

std::string GetWindowTextString(HWND window) {
  auto n = SendMessage(window, WM_GETTEXTLENGTH, 0, 0);
  // One extra byte for the terminator, then cut to the count actually copied. Example: length 5
  // gives a buffer of 6 and a string of 5.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  s.resize(static_cast<size_t>(GetWindowText(window, s.data(), static_cast<int>(s.size()))));
  return s;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  bool was_disabled = false, changed = false;
  if (!WithRec(window, [&](WindowRec& r) {
        was_disabled = (r.style & WS_DISABLED) != 0;
        // The state flips exactly when the window was disabled and is now enabled, or the other
        // way round. Only then are WM_ENABLE and a notification sent.
        changed = was_disabled == (enable != FALSE);
        if (enable)
          r.style &= ~WS_DISABLED;
        else
          r.style |= WS_DISABLED;
      }))
    return FALSE;
  if (changed) {
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    NotifyWindowChange(window, WindowChange::kState);
  }
  // Returns the previous disabled state, not whether the call succeeded.
  return was_disabled;
}

BOOL IsWindowEnabled(HWND window) {
  bool enabled = false;
  WithRec(window, [&](WindowRec& r) { enabled = !(r.style & WS_DISABLED); });
  return enabled;
}

BOOL ShowWindow(HWND window, int command) {
  bool was_visible = false, changed = false;
  // Every command other than SW_HIDE shows the window.
  bool show = command != SW_HIDE;
  if (!WithRec(window, [&](WindowRec& r) {
        was_visible = (r.style & WS_VISIBLE) != 0;
        DWORD before = r.style;
        r.style = show ? (r.style | WS_VISIBLE) : (r.style & ~WS_VISIBLE);
        if (command == SW_SHOWMAXIMIZED) r.style = (r.style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) r.style = (r.style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        if (command == SW_RESTORE || command == SW_SHOWNORMAL) r.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        changed = before != r.style;
      }))
    return FALSE;
  // WM_SHOWWINDOW goes out only when visibility flips. The notification fires on any style change,
  // including a change between maximized and minimized.
  if (was_visible != show) SendMessage(window, WM_SHOWWINDOW, show, 0);
  if (changed) NotifyWindowChange(window, WindowChange::kState);
  return was_visible;
}

BOOL IsWindowVisible(HWND window) {
  std::lock_guard lock(UserLock());
  WindowRec* r = FindLocked(window);
  if (!r) return FALSE;
  // A window counts as visible only if it and each of its ancestors carry WS_VISIBLE.
  for (; r; r = FindLocked(r->parent))
    if (!(r->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // repaint is ignored, and both messages are sent even when nothing changed.
  if (!WithRec(window, [&](WindowRec& r) { r.rect = RECT{x, y, x + width, y + height}; })) return FALSE;
  SendMessage(window, WM_MOVE, 0, MAKELPARAM(x, y));
  SendMessage(window, WM_SIZE, 0, MAKELPARAM(width, height));
  NotifyWindowChange(window, WindowChange::kState);
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (!rect) return FALSE;
  return WithRec(window, [&](WindowRec& r) { *rect = r.rect; });
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (!rect) return FALSE;
  return WithRec(window, [&](WindowRec& r) {
    *rect = RECT{0, 0, r.rect.right - r.rect.left, r.rect.bottom - r.rect.top};
  });
}

HWND SetFocus(HWND window) {
  // Only a window of the calling thread, or 0, can take focus.
  if (window && GetWindowThreadId(window) != Current().id) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  HWND old = t_focus;
  if (old == window) return old;
  // The focus is set before the messages go out, so the handlers of both see the new focus.
  t_focus = window;
  if (old && IsWindow(old)) {
    SendMessage(old, WM_KILLFOCUS, window, 0);
    NotifyWindowChange(old, WindowChange::kState);
  }
  if (window) {
    SendMessage(window, WM_SETFOCUS, old, 0);
    NotifyWindowChange(window, WindowChange::kState);
  }
  return old;
}

// The stored focus may name a window that has since been destroyed.
HWND GetFocus() { return IsWindow(t_focus) ? t_focus : 0; }

std::optional<WindowInfo> GetWindowInfo(HWND window) {
  // Returns a copy taken under the lock, or nothing for a dead handle.
  std::optional<WindowInfo> info;
  WithRec(window, [&](WindowRec& r) {
    info = WindowInfo{r.self,   r.cls.name, r.text,      r.style,      r.ex_style,
                      r.id,     r.rect,     r.parent,    r.owner,      r.thread_id,
                      r.children, !(r.style & WS_DISABLED), (r.style & WS_VISIBLE) != 0};
  });
  return info;
}

std::vector<HWND> GetTopLevelWindows() {
  std::lock_guard lock(UserLock());
  // Returns a copy, so the caller can walk it without holding the lock.
  return Table().top_level;
}

}  // namespace tvx::plat
