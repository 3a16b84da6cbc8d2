// One x-y plot of a curve: where it lies in its window, how its axes were
// last scaled, its cursor and its last point. A plot draws into the
// curve's recording DC (the window's, or a printer page's) and is used
// only on the thread that owns the curve window.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "host/plot/axis_scale.h"
#include "host/plot/plot_settings.h"
#include "host/plot/transform.h"
#include "platform/recording_dc.h"
#include "tarvix/wintypes.h"

namespace tvx::plot {

// Left, bottom, right and top, as fractions of the window's width or height.
struct Margins {
  float left, bottom, right, top;
};

// By the colour index of a row's flags: blue, grey-blue, red, black.
inline constexpr std::array<plat::Color, 4> kPointColors = {plat::Rgb(0, 0, 200), plat::Rgb(126, 126, 200),
                                                            plat::Rgb(200, 0, 0), plat::Rgb(0, 0, 0)};
inline constexpr plat::Color kWhite = plat::Rgb(255, 255, 255);
inline constexpr plat::Color kBlack = plat::Rgb(0, 0, 0);
// The point image is a filled square of this many pixels a side, centred
// on the point; printer plots use one three times larger.
inline constexpr int kStampSize = 5;
inline constexpr int kPrinterStampScale = 3;

// One axis of a plot: its last scale and whether it runs the other way.
struct PlotAxisView {
  AxisScale scale;
  bool flipped = false;
};

struct Plot {
  plat::RecordingDC* dc = nullptr;
  bool printing = false;
  bool show_hidden = false;  // ShowHiddenPoints when the plot was made
  Margins margins{};
  int stamp_size = kStampSize;
  plat::Color text_color = kBlack;   // the window-text colour
  plat::Color window_color = kWhite;  // the window colour

  RECT plot_rect{};
  RECT window_rect{};
  PlotAxisView x, y;

  bool cursor_shown = false;
  float cursor_x = 0, cursor_y = 0;  // data units
  uint32_t cursor_row = 0;
  SnapMode cursor_mode = SnapMode::kOff;
  int64_t last_point = -1;  // none

  // Pixel rectangles for a target of width × height.
  void Layout(int width, int height);
  // Forgets the cursor and the last point.
  void ReInit();
  Transform MakeTransform() const;
  int TextHeight() const { return dc->GetTextMetrics().height; }
  // Whether the plot draws a row with these flags at all.
  bool Shows(uint8_t flags) const;
  // The colour a row with these flags is stamped in.
  plat::Color StampColor(uint8_t flags) const;
  void Stamp(plat::Point at, plat::Color color) const;
};

// None when there is no DC to draw into.
std::unique_ptr<Plot> CreatePlot(plat::RecordingDC* dc, const Margins& margins, bool printing);

}  // namespace tvx::plot
