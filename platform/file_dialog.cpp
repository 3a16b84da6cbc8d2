/*
 * Forwards the Open dialog to the installed handler. A copy is taken so that the call, which may
 * block, runs outside the slot's lock. An empty path is treated like a cancel.
 */
#include "platform/file_dialog.h"

#include "platform/handler_slot.h"

namespace tvx {

namespace {
plat::HandlerSlot<OpenFileHandler> g_handler;
}  // namespace

void SetOpenFileHandler(OpenFileHandler handler) { g_handler.Set(std::move(handler)); }

std::optional<std::string> ShowOpenFileDialog(HWND owner, const std::string& title, const std::string& filter) {
  OpenFileHandler handler = g_handler.Get();
  if (!handler) return std::nullopt;
  std::optional<std::string> path = handler(OpenFileRequest{owner, title, filter});
  if (path && path->empty()) return std::nullopt;
  return path;
}

}  // namespace tvx
