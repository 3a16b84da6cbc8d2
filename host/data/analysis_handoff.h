// Handing a data file to the separate analysis application.
#pragma once
#include <string>

namespace tvx::data {

// Starts the analysis application on the file: the program "Plotara.exe" in
// the directory that the registry value Executable of the application's
// Paths key names. False when the value is missing (nothing is shown) or
// the start failed (a box captioned "Analysis" says why).
// TODO: ask a running application first, over its DDE service "Korvel
// Plotara" (topic "MainFrame", "[open(%s)]"), once application links exist.
bool OpenInAnalysis(const std::string& path);

}  // namespace tvx::data
