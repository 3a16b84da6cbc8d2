/*
 * Keeps each curve window's display list and hands it to one listener. Publish merges a paint's
 * recording into the list under the lock and calls the listener after releasing it. SetListener
 * marks that the next publication must send the whole list. A process-wide map by window handle,
 * and a closing listener, let front ends find and follow windows.
 */
#include "host/curves/curve_display.h"

#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "platform/message_queue.h"

namespace tvx::curves {

void CurveDisplay::Publish(plat::DisplayList drawn, bool restart) {
  Listener listener;
  std::optional<plat::DisplayList> told;  // what the listener gets
  bool whole = false;
  {
    std::lock_guard lock(mutex_);
    listener = listener_;
    whole = restart || resend_;
    resend_ = false;
    // drawn is copied before it is moved into or appended to list_, so the listener gets only this
    // publication's part.
    if (listener && !whole) told = drawn;
    if (restart) {
      list_ = std::move(drawn);
    } else {
      list_.width = drawn.width;
      list_.height = drawn.height;
      list_.dpi = drawn.dpi;
      list_.ops.insert(list_.ops.end(), std::make_move_iterator(drawn.ops.begin()),
                       std::make_move_iterator(drawn.ops.end()));
    }
    // A whole send copies the merged list, so a new listener misses nothing drawn earlier.
    if (listener && whole) told = list_;
    ++version_;
  }
  // The listener is called after the lock is released, so it may call Snapshot or version without
  // deadlock.
  if (listener) listener(*told, whole);
}

plat::DisplayList CurveDisplay::Snapshot(uint64_t* version) const {
  std::lock_guard lock(mutex_);
  if (version) *version = version_;
  return list_;
}

uint64_t CurveDisplay::version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

void CurveDisplay::SetListener(Listener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
  resend_ = true;
}

namespace {
std::mutex g_mutex;
std::map<HWND, std::shared_ptr<CurveDisplay>>& Displays() {
  // The map is never destroyed, so no static destructor can tear it down under a late lookup.
  static auto* displays = new std::map<HWND, std::shared_ptr<CurveDisplay>>;
  return *displays;
}
std::mutex g_closing_mutex;
CurveClosingListener& Closing() {
  static auto* listener = new CurveClosingListener;
  return *listener;
}
}  // namespace

void SetCurveClosingListener(CurveClosingListener listener) {
  std::lock_guard lock(g_closing_mutex);
  Closing() = std::move(listener);
}

CurveClosingListener CurrentCurveClosingListener() {
  std::lock_guard lock(g_closing_mutex);
  return Closing();
}

std::shared_ptr<CurveDisplay> FindCurveDisplay(HWND curve_window) {
  std::lock_guard lock(g_mutex);
  auto it = Displays().find(curve_window);
  // A shared copy is returned, so the display stays readable after ForgetCurveDisplay.
  return it == Displays().end() ? nullptr : it->second;
}

void RegisterCurveDisplay(HWND curve_window, std::shared_ptr<CurveDisplay> display) {
  std::lock_guard lock(g_mutex);
  Displays()[curve_window] = std::move(display);
}

void ForgetCurveDisplay(HWND curve_window) {
  std::lock_guard lock(g_mutex);
  Displays().erase(curve_window);
}

bool WatchCurve(HWND curve_window, CurveDisplay::Listener listener) {
  std::shared_ptr<CurveDisplay> display = FindCurveDisplay(curve_window);
  if (!display) return false;
  display->SetListener(std::move(listener));
  // The paint prompts a publication, which reaches the new listener whole.
  plat::PostMessage(curve_window, WM_PAINT, 0, 0);
  return true;
}

}  // namespace tvx::curves
