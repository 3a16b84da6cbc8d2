// tarvix [--config-dir=DIR] [SCRIPT [ARG...]]  the main window (and a script in it)
// tarvix run [OPTION...] SCRIPT [ARG...]      run a script without windows
// tarvix test [OPTION...] SCRIPT              compile only
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/console/console_app.h"
#include "host/config/settings.h"

#ifdef TVX_SANITIZED
// Fontconfig keeps its cache for the life of the process (the picture files'
// and the windows' text both use it); it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Standard error is the program's output that tests read.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

bool IsConsoleCommand(const char* word) { return std::strcmp(word, "run") == 0 || std::strcmp(word, "test") == 0; }

// The windows live in a library of their own, loaded only for them: beside
// the program in the build tree, in the program's own library directory
// once installed. Always by full path: a bare name would let dlopen search
// LD_LIBRARY_PATH, whose empty entries mean the current directory.
void* LoadWindows(std::string* why) {
  std::string program = tvx::ProgramDirectory();
  if (program.empty()) {
    *why = "the program's directory is unknown";
    return nullptr;
  }
  for (const char* relative : {"libtarvix_gui.so", TVX_GUI_FROM_PROGRAM}) {
    std::string path = program + relative;
    if (access(path.c_str(), F_OK) != 0) continue;
    if (void* gui = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return gui;
    *why = dlerror();
    return nullptr;
  }
  *why = "libtarvix_gui.so is not installed with the program";
  return nullptr;
}

int WindowsMain(int argc, char** argv) {
  std::string why;
  void* gui = LoadWindows(&why);
  using Entry = int (*)(int, char**);
  auto entry = gui ? reinterpret_cast<Entry>(dlsym(gui, "TvxGuiMain")) : nullptr;
  if (gui && !entry) why = "libtarvix_gui.so has no entry point";
  if (!entry) {
    std::fprintf(stderr, "tarvix: the windows are not available (%s); use tarvix run SCRIPT\n", why.c_str());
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
