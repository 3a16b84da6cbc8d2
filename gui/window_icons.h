// Pictures for the window icons: the program's ("ATarvix") and the runner
// windows' ("Runner"). GUI thread.
#pragma once
#include <QIcon>

namespace tvx::gui {

QIcon ProgramIcon();
QIcon RunnerIcon();

}  // namespace tvx::gui
