/*
 * Lays out a plot in its window, builds its pixel transform, and decides whether each row is
 * stamped and in what colour.
 */
#include "host/plot/plot.h"

#include "host/plot/row_source.h"
#include "host/script/numtext/numeric.h"

namespace tvx::plot {

void Plot::Layout(int width, int height) {
  plot_rect.left = RoundShort(double(width) * margins.left);
  // Right and bottom edges are the size less the rounded margin. Width 1000 with right margin 0.05
  // gives 950; height 600 with bottom margin 0.5 gives 300.
  plot_rect.right = RoundShort(width - double(RoundShort(double(width) * margins.right)));
  plot_rect.top = RoundShort(double(height) * margins.top);
  plot_rect.bottom = RoundShort(height - double(RoundShort(double(height) * margins.bottom)));
  window_rect = RECT{0, 0, width, height};
}

void Plot::ReInit() {
  cursor_shown = false;
  cursor_x = cursor_y = 0;
  cursor_row = 0;
  last_point = -1;
}

Transform Plot::MakeTransform() const {
  return plot::MakeTransform(plot_rect, TextHeight(), printing, x.scale, x.flipped, y.scale, y.flipped);
}

bool Plot::Shows(uint8_t flags) const { return show_hidden || !(flags & kRowHidden); }

plat::Color Plot::StampColor(uint8_t flags) const {
  if (printing) return kBlack;
  if (flags & kRowWhite) return kWhite;
  // The top two flag bits pick one of the four kPointColors entries; printing and the white flag
  // override them.
  return kPointColors[flags >> kRowColorShift];
}

void Plot::Stamp(plat::Point at, plat::Color color) const {
  // half rounds down, so a 5-pixel stamp covers two pixels on each side of the point.
  int half = stamp_size / 2;
  dc->FillRect(RECT{at.x - half, at.y - half, at.x - half + stamp_size, at.y - half + stamp_size}, color);
}

std::unique_ptr<Plot> CreatePlot(plat::RecordingDC* dc, const Margins& margins, bool printing) {
  if (!dc) return nullptr;
  auto plot = std::make_unique<Plot>();
  plot->dc = dc;
  plot->printing = printing;
  plot->margins = margins;
  plot->stamp_size = printing ? kStampSize * kPrinterStampScale : kStampSize;
  plot->show_hidden = ShowHiddenPointsFromProfile();
  return plot;
}

}  // namespace tvx::plot
