// tarvix [--config-dir=DIR] [SCRIPT [ARG...]]  the main window (and a script in it)
// tarvix run [OPTION...] SCRIPT [ARG...]      run a script without windows
// tarvix test [OPTION...] SCRIPT              compile only
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/console/console_app.h"
#include "host/shell/settings.h"

namespace {

bool IsConsoleCommand(const char* word) { return std::strcmp(word, "run") == 0 || std::strcmp(word, "test") == 0; }

// The windows live in a library beside the program, loaded only for them.
int WindowsMain(int argc, char** argv) {
  std::string path = tvx::ProgramDirectory() + "libtarvix_gui.so";
  void* gui = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  using Entry = int (*)(int, char**);
  auto entry = gui ? reinterpret_cast<Entry>(dlsym(gui, "TvxGuiMain")) : nullptr;
  if (!entry) {
    std::fprintf(stderr, "tarvix: the windows are not available (%s); use tarvix run SCRIPT\n", dlerror());
    return 2;
  }
  return entry(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  // The console commands never load Qt: they run without a display.
  if (argc >= 2 && IsConsoleCommand(argv[1])) return tvx::ConsoleMain(argc, argv);
  return WindowsMain(argc, argv);
}
