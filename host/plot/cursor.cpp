/*
 * Places and draws the plot's crosshair cursor. PlaceCursor turns a pixel into axis units with the
 * plot's transform. It either keeps that point as it is or, when snapping, asks NearestRow for the
 * shown row nearest in pixels and copies that row's values through CursorToRow. Both ways write
 * the cursor fields of Plot, which DrawCrosshair later reads to draw dotted lines across the plot
 * area.
 */
#include "host/plot/cursor.h"

#include <algorithm>

#include "host/plot/points.h"

namespace tvx::plot {

namespace {

bool Within(float at, const AxisScale& axis) {
  // low and high are put in order before the range test.
  return at >= std::min(axis.low, axis.high) && at <= std::max(axis.low, axis.high);
}

}  // namespace

std::optional<uint32_t> NearestRow(const Plot& plot, const RowSource& rows, uint32_t x_offset, uint32_t y_offset,
                                   plat::Point at) {
  Transform t = plot.MakeTransform();
  std::optional<uint32_t> best;
  // Distances are compared as squared pixels in int64_t so that they cannot overflow. The strict
  // comparison keeps the earliest of equally near rows.
  int64_t best_distance = 0;
  for (uint32_t row = 0; row < rows.count; ++row) {
    // Rows the plot hides are never chosen.
    if (!plot.Shows(rows.Flags(row))) continue;
    float x = rows.Value(row, x_offset), y = rows.Value(row, y_offset);
    if (!Scalable(x, plot.x.scale.log) || !Scalable(y, plot.y.scale.log)) continue;
    plat::Point p = t.ToPixel(ToAxisUnits(x, plot.x.scale), ToAxisUnits(y, plot.y.scale));
    int64_t dx = p.x - at.x, dy = p.y - at.y;
    int64_t distance = dx * dx + dy * dy;
    if (!best || distance < best_distance) {
      best = row;
      best_distance = distance;
    }
  }
  return best;
}

void CursorToRow(Plot& plot, const RowSource& rows, const CurveAxis& x_axis, const CurveAxis& y_axis, uint32_t row) {
  // An out-of-range row leaves the cursor unchanged.
  if (row >= rows.count) return;
  plot.cursor_x = rows.Value(row, x_axis.offset);
  plot.cursor_y = rows.Value(row, y_axis.offset);
  plot.cursor_row = row;
  plot.cursor_shown = true;
}

bool PlaceCursor(Plot& plot, const RowSource& rows, const CurveAxis& x_axis, const CurveAxis& y_axis,
                 plat::Point at, SnapMode mode) {
  Transform t = plot.MakeTransform();
  // An empty transform has no area to map a pixel back from.
  if (t.Empty()) return false;
  float ax = t.AxisX(at.x), ay = t.AxisY(at.y);
  // A point outside both axis ranges leaves the cursor unchanged and returns false.
  if (!Within(ax, plot.x.scale) || !Within(ay, plot.y.scale)) return false;
  if (mode == SnapMode::kOff) {
    plot.cursor_x = FromAxisUnits(ax, plot.x.scale);
    plot.cursor_y = FromAxisUnits(ay, plot.y.scale);
    plot.cursor_shown = true;
  } else {
    std::optional<uint32_t> row = NearestRow(plot, rows, x_axis.offset, y_axis.offset, at);
    if (!row) return false;
    CursorToRow(plot, rows, x_axis, y_axis, *row);
  }
  // The mode is stored only when a cursor was placed.
  plot.cursor_mode = mode;
  return true;
}

void DrawCrosshair(const Plot& plot) {
  if (!plot.cursor_shown) return;
  if (!Scalable(plot.cursor_x, plot.x.scale.log) || !Scalable(plot.cursor_y, plot.y.scale.log)) return;
  float ax = ToAxisUnits(plot.cursor_x, plot.x.scale), ay = ToAxisUnits(plot.cursor_y, plot.y.scale);
  if (!OnAxis(ax, plot.cursor_x, plot.x.scale) || !OnAxis(ay, plot.cursor_y, plot.y.scale)) return;
  Transform t = plot.MakeTransform();
  plat::Point p = t.ToPixel(ax, ay);
  plat::RecordingDC& dc = *plot.dc;
  // A dotted one-pixel pen in the text colour; the previous pen is selected again afterwards.
  plat::Pen previous = dc.SelectPen(plat::Pen{plat::PenStyle::kDot, 1, plot.text_color});
  dc.MoveTo(t.origin_x, p.y);
  dc.LineTo(t.origin_x + t.width, p.y);
  dc.MoveTo(p.x, t.origin_y);
  dc.LineTo(p.x, t.origin_y - t.height);
  dc.SelectPen(previous);
}

}  // namespace tvx::plot
