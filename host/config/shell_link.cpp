/*
 * Defines the main window and MDI client handles, both 0 at start.
 */
#include "host/config/shell_link.h"

extern "C" {
HWND GhMainWnd = 0;
HWND GhClientWnd = 0;
}
