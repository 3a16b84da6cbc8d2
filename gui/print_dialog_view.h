// The models' print dialog request shown as Qt's print dialog, window-modal
// over `parent`. `reply` gets, once, the setup that prints on the chosen
// printer (or into the chosen PDF file), or none when cancelled. GUI thread.
#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/print_dialog.h"

namespace tvx::gui {

void ShowPrintDialogView(QWidget* parent, const PrintDialogRequest& request,
                         std::function<void(std::optional<PrintSetup>)> reply);

}  // namespace tvx::gui
