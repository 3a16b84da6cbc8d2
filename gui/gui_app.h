// `tarvix` with no command: the program with its windows (Qt), as the
// instrument's user runs it. See gui_options.h for its command line.
#pragma once

namespace tvx::gui {

int GuiMain(int argc, char** argv);

}  // namespace tvx::gui
