/*
 * Starts the graphical program: answers help and checks for a display before Qt is created, then
 * parses options and loads settings. A script handed to an instance that is already running ends
 * this one; otherwise a session starts, serves later instances' requests and runs the given script
 * until the session ends.
 */
#include "gui/gui_app.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/gui_options.h"
#include "gui/gui_session.h"
#include "gui/single_instance.h"
#include "host/config/config_dir.h"
#include "host/config/settings.h"

namespace tvx::gui {

namespace {
// Exit status for every failure to start; help and a hand-over exit with 0.
constexpr int kExitCouldNotRun = 2;

bool AsksForHelp(int argc, char** argv) {
  for (int k = 1; k < argc; ++k) {
    // Arguments after "--" are not options, so a script argument spelled --help is not read as a
    // request for help.
    if (std::strcmp(argv[k], "--") == 0) return false;
    if (std::strcmp(argv[k], "--help") == 0 || std::strcmp(argv[k], "-h") == 0) return true;
  }
  return false;
}

// Qt ends the process when it finds no display; say why instead.
bool HasDisplay() {
  // Any one of these that is set and non-empty counts as a display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

int Run(QApplication& app, const GuiOptions& o) {
  SettingsDefaults();
  SettingsLoad(ConfigDirectory(o.config_dir));
  InstanceChannel channel(ConfigDirectory(o.config_dir));
  // Another instance took the script, so this one ends at once.
  if (channel.HandOver(o.script)) return 0;
  GuiSession session;
  if (!session.Start()) return kExitCouldNotRun;
  // The application quits when the session ends.
  QObject::connect(&session, &GuiSession::Ended, &app, &QApplication::quit);
  channel.Serve([&session](const std::string& path) {
    // An empty path brings the frame to the front; any other path is run as a script.
    if (path.empty()) BringToFront(&session.frame());
    else PostRunScriptCommand(path);
  });
  if (!o.script.empty()) {
    ScriptStart start{o.script, {}, nullptr};
    // Each argument after the script is parsed into a script argument.
    for (const std::string& a : o.args) start.args.push_back(ParseScriptArgument(a));
    session.RunScript(std::move(start));
  }
  return app.exec();
}
}  // namespace

int GuiMain(int argc, char** argv) {
  // Before Qt, which needs a display.
  if (AsksForHelp(argc, argv)) {
    std::fputs(GuiUsage(), stdout);
    return 0;
  }
  if (!HasDisplay()) {
    std::fprintf(stderr, "tarvix: no display for the windows (tarvix run works without one)\n%s", GuiUsage());
    return kExitCouldNotRun;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("tarvix");
  std::string error;
  // Read after QApplication, which removes the arguments Qt recognises from argc and argv.
  auto options = ParseGuiOptions(Arguments(argc, argv), &error);
  if (!options) {
    std::fprintf(stderr, "tarvix: %s\n%s", error.c_str(), GuiUsage());
    return kExitCouldNotRun;
  }
  return Run(app, *options);
}

}  // namespace tvx::gui

// The program loads this library only for its windows, and enters here.
extern "C" int TvxGuiMain(int argc, char** argv) { return tvx::gui::GuiMain(argc, argv); }
