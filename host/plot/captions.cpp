/*
 * Draws the text labels around a plot through the plot's recording DC, each placed by the text
 * alignment set just before it is drawn; Caption skips empty texts and leaves that alignment
 * selected.
 */
#include "host/plot/captions.h"

#include <algorithm>

namespace tvx::plot {

namespace {

int MiddleX(const Plot& plot) { return (plot.plot_rect.left + plot.plot_rect.right) / 2; }

void Caption(const Plot& plot, int x, int y, UINT align, std::string_view text) {
  if (text.empty()) return;
  plot.dc->SetTextAlign(align);
  plot.dc->TextOut(x, y, text);
}

}  // namespace

void DrawYCaption(const Plot& plot, std::string_view label, int free_right) {
  Transform t = plot.MakeTransform();
  // origin_y is the bottom of the plot area, so this is its vertical middle.
  int middle = t.origin_y - t.height / 2;
  // With 40 pixels free and a 100-pixel label, x is 50, so the centred label starts at 0 rather
  // than off the left edge.
  int x = std::max(free_right / 2, (plot.dc->TextWidth(label) + 1) / 2);
  Caption(plot, x, middle - plot.TextHeight() / 2, plat::kTaCenter | plat::kTaTop, label);
}

void DrawXCaption(const Plot& plot, std::string_view label) {
  Caption(plot, MiddleX(plot), plot.window_rect.bottom, plat::kTaCenter | plat::kTaBottom, label);
}

void DrawTitle(const Plot& plot, std::string_view title) {
  Caption(plot, MiddleX(plot), plot.plot_rect.top, plat::kTaCenter | plat::kTaBottom, title);
}

}  // namespace tvx::plot
