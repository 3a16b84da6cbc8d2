/*
 * Stamps a range of rows on a plot, testing each value against the axis scale in axis units.
 */
#include "host/plot/points.h"

#include <algorithm>
#include <cmath>

namespace tvx::plot {

namespace {

constexpr float kLogSlack = 0.0001f;
constexpr double kLinearSlack = 1.0 / (1 << 22);  // relative to the value

}  // namespace

bool OnAxis(float at, float value, const AxisScale& axis) {
  // Log axes get a fixed slack. Linear axes get a slack scaled to the value's size, so 2^22 gets a
  // slack of 1 and 0 gets none.
  double slack = axis.log ? kLogSlack : std::fabs(double(value)) * kLinearSlack;
  return at >= axis.low - slack && at <= axis.high + slack;
}

bool DrawPoints(const Plot& plot, const RowSource& rows, const PointPass& pass) {
  const AxisScale& xs = plot.x.scale;
  const AxisScale& ys = plot.y.scale;
  Transform t = plot.MakeTransform();
  uint32_t end = std::min(pass.end, rows.count);
  for (uint32_t row = pass.first; row < end; ++row) {
    uint8_t flags = rows.Flags(row);
    if (!plot.Shows(flags)) continue;
    if (pass.incremental && (flags & kRowDrawn)) continue;
    float x = rows.Value(row, pass.x_offset), y = rows.Value(row, pass.y_offset);
    if (!Scalable(x, xs.log) || !Scalable(y, ys.log)) continue;
    float ax = ToAxisUnits(x, xs), ay = ToAxisUnits(y, ys);
    if (!OnAxis(ax, x, xs) || !OnAxis(ay, y, ys)) {
      // An incremental pass stops here without drawing later rows, leaving them unmarked for the
      // full paint that follows.
      if (pass.incremental) return true;
      continue;
    }
    plot.Stamp(t.ToPixel(ax, ay), plot.StampColor(flags));
    if (pass.mark_drawn) rows.MarkDrawn(row);
  }
  return false;
}

}  // namespace tvx::plot
