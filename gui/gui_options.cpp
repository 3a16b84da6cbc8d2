/*
 * Parses the windowed program's arguments: options come first and run until the first word without
 * "--" or a bare "--". The first remaining word is the script, and everything after it becomes the
 * script's arguments.
 */
#include "gui/gui_options.h"

namespace tvx::gui {

std::optional<GuiOptions> ParseGuiOptions(const std::vector<std::string>& args, std::string* error) {
  GuiOptions o;
  size_t k = 0;
  for (; k < args.size() && args[k].starts_with("--"); ++k) {
    const std::string& a = args[k];
    if (a == "--") {
      ++k;
      break;
    }
    // The length test rejects an empty directory: "--config-dir=" alone is 13 characters, so it
    // falls through to the error.
    if (a.starts_with("--config-dir=") && a.size() > 13) {
      o.config_dir = a.substr(13);
      continue;
    }
    *error = "bad option: " + a;
    return std::nullopt;
  }
  if (k < args.size()) {
    o.script = args[k++];
    o.args.assign(args.begin() + long(k), args.end());
  }
  return o;
}

const char* GuiUsage() {
  return "usage: tarvix [--config-dir=DIR] [SCRIPT [ARG...]]   open the main window (and run SCRIPT)\n"
         "       tarvix run [OPTION...] SCRIPT [ARG...]       run a script without windows\n"
         "       tarvix test [OPTION...] SCRIPT               compile a script only\n";
}

}  // namespace tvx::gui
