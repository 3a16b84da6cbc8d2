/*
 * Formats x and y values with their axes' units and writes them on a plot's top text line.
 */
#include "host/plot/readouts.h"

#include "host/plot/tick_text.h"

namespace tvx::plot {

std::string ReadoutText(float x, float y, const CurveAxis& x_axis, const CurveAxis& y_axis) {
  return ValueText(x, UnitsOf(x_axis)) + ", " + ValueText(y, UnitsOf(y_axis)) + " ";
}

void DrawCursorReadout(const Plot& plot, const CurveAxis& x_axis, const CurveAxis& y_axis) {
  if (!plot.cursor_shown) return;
  plot.dc->SetTextAlign(plat::kTaLeft | plat::kTaTop);
  plot.dc->TextOut(plot.plot_rect.left, plot.plot_rect.top, ReadoutText(plot.cursor_x, plot.cursor_y, x_axis, y_axis));
}

void DrawLastPointReadout(const Plot& plot, const RowSource& rows, const CurveAxis& x_axis, const CurveAxis& y_axis) {
  // last_point is compared as a 64-bit value, so both -1 and rows at or past count draw nothing.
  if (plot.last_point < 0 || plot.last_point >= int64_t(rows.count)) return;
  uint32_t row = uint32_t(plot.last_point);
  if (!plot.Shows(rows.Flags(row))) return;
  const RECT& r = plot.plot_rect;
  int middle = (r.left + r.right) / 2;
  plat::RecordingDC& dc = *plot.dc;
  // The right half of the line is filled white and the text drawn opaque, so each timer redraw
  // covers the previous readout.
  dc.FillRect(RECT{middle, r.top, r.right, r.top + plot.TextHeight()}, kWhite);
  dc.SetBkColor(kWhite);
  dc.SetBkMode(plat::BkMode::kOpaque);
  dc.SetTextAlign(plat::kTaRight | plat::kTaTop);
  dc.TextOut(r.right, r.top,
             ReadoutText(rows.Value(row, x_axis.offset), rows.Value(row, y_axis.offset), x_axis, y_axis));
}

}  // namespace tvx::plot
