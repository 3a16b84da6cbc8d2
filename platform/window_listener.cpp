#include "platform/window_listener.h"

#include <memory>
#include <mutex>

namespace tvx::plat {

namespace {
// Never destroyed: windows of threads that end after main() has returned
// still report their end.
struct Slot {
  std::mutex mutex;
  std::shared_ptr<const WindowListener> listener;  // guarded by mutex
};
Slot& TheSlot() {
  static auto* slot = new Slot;
  return *slot;
}
}  // namespace

void SetWindowListener(WindowListener listener) {
  auto p = listener ? std::make_shared<const WindowListener>(std::move(listener)) : nullptr;
  Slot& s = TheSlot();
  std::lock_guard lock(s.mutex);
  s.listener = std::move(p);
}

void NotifyWindowChange(HWND window, WindowChange change) {
  std::shared_ptr<const WindowListener> l;
  {
    Slot& s = TheSlot();
    std::lock_guard lock(s.mutex);
    l = s.listener;
  }
  if (l) (*l)(window, change);
}

}  // namespace tvx::plat
