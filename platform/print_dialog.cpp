/*
 * Asks the front end's handler for a print setup. A setup with no printer, fewer than one copy or
 * a page size that is not positive is turned into a cancel, like having no handler.
 */
#include "platform/print_dialog.h"

#include "platform/handler_slot.h"

namespace tvx {

namespace {
plat::HandlerSlot<PrintDialogHandler> g_handler;
}  // namespace

void SetPrintDialogHandler(PrintDialogHandler handler) { g_handler.Set(std::move(handler)); }

std::optional<PrintSetup> ShowPrintDialog(HWND owner, const std::string& title) {
  PrintDialogHandler handler = g_handler.Get();
  if (!handler) return std::nullopt;
  std::optional<PrintSetup> setup = handler(PrintDialogRequest{owner, title});
  if (setup && (!setup->printer || setup->copies < 1 || setup->page_width <= 0 || setup->page_height <= 0))
    return std::nullopt;
  return setup;
}

}  // namespace tvx
