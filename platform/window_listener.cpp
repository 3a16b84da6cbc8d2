#include "platform/window_listener.h"

#include <memory>
#include <mutex>

namespace tvx::plat {

namespace {
std::mutex g_mutex;
std::shared_ptr<const WindowListener> g_listener;  // guarded by g_mutex
}  // namespace

void SetWindowListener(WindowListener listener) {
  auto p = listener ? std::make_shared<const WindowListener>(std::move(listener)) : nullptr;
  std::lock_guard lock(g_mutex);
  g_listener = std::move(p);
}

void NotifyWindowChange(HWND window, WindowChange change) {
  std::shared_ptr<const WindowListener> l;
  {
    std::lock_guard lock(g_mutex);
    l = g_listener;
  }
  if (l) (*l)(window, change);
}

}  // namespace tvx::plat
