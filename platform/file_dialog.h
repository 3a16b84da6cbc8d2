// The system's Open dialog as a request to the front end: the calling
// thread blocks until the front end answers with a file or a cancel.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "tarvix/wintypes.h"

namespace tvx {

struct OpenFileRequest {
  HWND owner;
  std::string title;   // "Select a script to run"
  std::string filter;  // "Scripts (*.exp)": a name, then its patterns in parentheses
};

// The answer: the chosen file's path, or none when cancelled.
using OpenFileHandler = std::function<std::optional<std::string>(const OpenFileRequest&)>;

// Installs the front end's handler; without one every dialog is cancelled.
void SetOpenFileHandler(OpenFileHandler handler);
std::optional<std::string> ShowOpenFileDialog(HWND owner, const std::string& title, const std::string& filter);

}  // namespace tvx
