// The runner window's controls and where they go: one row of controls (the
// four buttons, the F5 label and the output selector), the headline below
// it, the output area, and the status bar. Sizes come from the average
// character width and the text height of the screen font. Runner thread.
#pragma once
#include "tarvix/wintypes.h"

namespace tvx {

inline constexpr const char* kRunnerStaticClass = "VEX_STATIC";  // our copy of "Static"

struct ScreenFont {
  int w;  // average character width
  int h;  // text height
  int Row() const { return h * 14 / 8; }
};
ScreenFont RunnerScreenFont();

// Makes the controls of a new runner window of the given client size.
// A missing status bar or text output is reported and left out.
void CreateRunnerControls(HWND window, int width, int height);
void LayoutRunnerControls(HWND window, int width, int height);
// The area output windows fill: below the row and the headline, down to the
// status bar.
RECT RunnerOutputArea(HWND window);

}  // namespace tvx
