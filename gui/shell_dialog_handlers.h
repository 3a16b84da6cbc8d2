// The front end's part in the main window's requests (shell_dialogs.h):
// the option dialogs, the font chooser, the splash panel, the help viewer
// and measuring fonts, all shown over `owner` on the GUI thread while the
// asking thread waits through `requests`. GUI thread.
#pragma once
#include <QWidget>

#include "gui/gui_requests.h"

namespace tvx::gui {

void InstallShellDialogs(GuiRequests& requests, QWidget* owner);
void RemoveShellDialogs();

}  // namespace tvx::gui
