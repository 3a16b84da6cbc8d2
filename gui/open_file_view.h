// The Open dialog request shown as a window-modal file dialog over `parent`,
// starting in the script directory. The filter's patterns match without
// regard to case, as the system's dialog does. `reply` gets the chosen
// file's path (in the file system's encoding) or none, once. GUI thread.
#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_dialog.h"

namespace tvx::gui {

void ShowOpenFileDialog(QWidget* parent, const OpenFileRequest& request,
                        std::function<void(std::optional<std::string>)> reply);

// "Scripts (*.exp)" becomes "Scripts (*.exp *.EXP)": Qt matches case.
QString CaseBlindFilter(const QString& filter);

}  // namespace tvx::gui
