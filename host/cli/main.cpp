// tarvix [--config-dir=DIR] [SCRIPT [ARG...]]  the main window (and a script in it)
// tarvix run [OPTION...] SCRIPT [ARG...]      run a script without windows
// tarvix test [OPTION...] SCRIPT              compile only
#include "host/console/console_app.h"
#ifdef TVX_HAVE_GUI
#include <cstring>

#include "gui/gui_app.h"

namespace {
bool IsConsoleCommand(const char* word) { return std::strcmp(word, "run") == 0 || std::strcmp(word, "test") == 0; }
}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef TVX_HAVE_GUI
  // The console commands never start Qt: they run without a display.
  if (argc < 2 || !IsConsoleCommand(argv[1])) return tvx::gui::GuiMain(argc, argv);
#endif
  return tvx::ConsoleMain(argc, argv);
}
