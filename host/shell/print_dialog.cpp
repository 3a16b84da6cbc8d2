#include "host/shell/print_dialog.h"

#include <mutex>

namespace tvx {

namespace {
std::mutex g_mutex;
PrintDialogHandler g_handler;  // guarded by g_mutex
}  // namespace

void SetPrintDialogHandler(PrintDialogHandler handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}

std::optional<PrintSetup> ShowPrintDialog(HWND owner, const std::string& title) {
  PrintDialogHandler handler;
  {
    std::lock_guard lock(g_mutex);
    handler = g_handler;
  }
  // The handler may wait for the user: never call it under the lock.
  if (!handler) return std::nullopt;
  std::optional<PrintSetup> setup = handler(PrintDialogRequest{owner, title});
  if (setup && (!setup->printer || setup->copies < 1 || setup->page_width <= 0 || setup->page_height <= 0))
    return std::nullopt;
  return setup;
}

}  // namespace tvx
