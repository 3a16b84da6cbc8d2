#include "host/shell/file_dialog.h"

#include <mutex>

namespace tvx {

namespace {
std::mutex g_mutex;
OpenFileHandler g_handler;  // guarded by g_mutex
}  // namespace

void SetOpenFileHandler(OpenFileHandler handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}

std::optional<std::string> ShowOpenFileDialog(HWND owner, const std::string& title, const std::string& filter) {
  OpenFileHandler handler;
  {
    std::lock_guard lock(g_mutex);
    handler = g_handler;
  }
  // The handler waits for the user: never call it under the lock.
  if (!handler) return std::nullopt;
  std::optional<std::string> path = handler(OpenFileRequest{owner, title, filter});
  if (path && path->empty()) return std::nullopt;
  return path;
}

}  // namespace tvx
