// The command line of the windowed program:
//
//   tarvix [--config-dir=DIR] [--] [SCRIPT [ARG...]]
//
// opens the main window and, given a SCRIPT, runs it with its arguments
// (read as `tarvix run` reads them). Qt's own options (-style, -platform...)
// are taken out by Qt before these are read.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tvx::gui {

struct GuiOptions {
  std::string config_dir;
  std::string script;  // empty: none
  std::vector<std::string> args;
};

// The arguments after the program's name; none, with a reason in *error,
// when they do not follow the syntax above.
std::optional<GuiOptions> ParseGuiOptions(const std::vector<std::string>& args, std::string* error);
const char* GuiUsage();

}  // namespace tvx::gui
