// A message box request shown as a window-modal box over `parent`: the
// buttons, icon and default button of its style. `reply` gets the pressed
// button (IDOK .. IDNO) once; a box closed without a button answers as the
// style's default does. GUI thread.
#pragma once
#include <QWidget>
#include <functional>

#include "platform/message_box.h"

namespace tvx::gui {

void ShowMessageBox(QWidget* parent, const plat::MessageBoxRequest& request, std::function<void(int)> reply);

}  // namespace tvx::gui
