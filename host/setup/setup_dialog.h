// The Setup dialog: the widgets of a script's parameter objects under a row
// of five buttons (Default, Save, Restore, OK, Cancel), run modally on the
// script thread that asks for it, over the main window. While it is open
// GInDialog names it.
#pragma once
#include <span>

#include "host/setup/set_file.h"
#include "tarvix/wintypes.h"

extern "C" {
// The Setup dialog open now, or 0; the newest when several scripts have one.
extern HWND GInDialog;
}

namespace tvx::setup {

// IDOK when the user ended it with OK (the widgets have read their
// controls), IDCANCEL when cancelled, -1 when it could not be made.
int RunSetupDialog(std::span<SetupEntry> entries, const char* title);

}  // namespace tvx::setup
