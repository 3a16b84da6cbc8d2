// The main window's place, kept in section WINDOW of "KORVEL.INI" in the
// pixels of the screen it was last on (cx, cy), and scaled to the screen of
// the next start. The front end reports where the window is as the user
// moves it (any thread; a mutex guards it); the shell writes the last report
// at exit.
#pragma once
#include "platform/ini_file.h"

namespace tvx {

struct WindowPlacement {
  int cx = 0, cy = 0;  // the screen's size; 0: unknown, use the default place
  int left = 0, top = 0, right = 0, bottom = 0;
  bool zoomed = true;
};

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// Where the window goes on a screen of this size: left and top at least 0,
// right and bottom at most the old screen's edge, all scaled to the new
// screen. Null-sized (default place, the front end's choice) when cx or cy
// is not positive or the result would be empty.
ScreenRect PlaceOnScreen(const WindowPlacement& p, int screen_width, int screen_height);

WindowPlacement ReadWindowPlacement(const plat::IniDocument& ini);
void WriteWindowPlacement(const WindowPlacement& p, plat::IniDocument& ini);

// The placement read at start, then as the front end last reported it.
WindowPlacement CurrentWindowPlacement();
void SetWindowPlacement(const WindowPlacement& p);
// Whether a front end reported one since start: only then is it written.
bool WindowPlacementReported();
void ResetWindowPlacement(const WindowPlacement& from_ini);

}  // namespace tvx
