// The main window's message loop: keys are translated with the accelerator
// table in force (the active runner's or the main window's own), everything
// else dispatched. Runs on the thread that made the main window until
// WM_QUIT, or until `go_on` says no after a message.
#pragma once
#include <functional>

namespace tvx {

void RunMainLoop(const std::function<bool()>& go_on = {});

}  // namespace tvx
