// The Save Setup and Restore Setup question shown as a window-modal dialog
// over `parent`: a set file (typed, or chosen with Browse in the sets
// directory), the sets that file holds, and the set name (at most 40
// characters; choosing a listed set copies its name). `reply` gets the file
// and the set name, or none when cancelled, once. GUI thread.
#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "gui/gui_requests.h"
#include "host/setup/set_choice.h"

namespace tvx::gui {

void ShowSetChoiceDialog(QWidget* parent, const setup::SetChoiceRequest& request,
                         std::function<void(std::optional<setup::SetChoice>)> reply);

// Makes the Setup dialogs ask through the dialog above, and stops it.
void InstallSetChoiceHandler(GuiRequests& requests, QWidget* owner);
void RemoveSetChoiceHandler();

}  // namespace tvx::gui
