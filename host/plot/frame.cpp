/*
 * Draws a plot's frame and tick labels from its axis scales. DrawFrame selects a solid pen in the
 * text colour, then calls DrawSides twice. The first call draws the right and top sides with ticks
 * pointing right and up; the second draws the left and bottom sides with ticks pointing left and
 * down. The labels are drawn last. TicksOf and LabelsOf turn a scale into positions in axis units,
 * which Transform maps to pixels. YLabelsLeft measures the same labels that DrawYLabels writes, so
 * a caption can be placed clear of them.
 */
#include "host/plot/frame.h"

#include <algorithm>
#include <cmath>

#include "host/plot/tick_text.h"
#include "host/script/numtext/numeric.h"

namespace tvx::plot {

namespace {

// No sane scale has more; a range that would is drawn without ticks
// rather than with a wall of them.
constexpr double kMaxTicks = 1000;

constexpr float kDecadeFractions[] = {0.301f, 0.4771f, 0.6021f, 0.699f, 0.7782f, 0.8451f, 0.9031f, 0.9542f, 1.0f};

// Lengths as fractions of the drawable width (ticks on vertical sides) or
// height (on horizontal sides).
constexpr double kVerticalTick = 0.01, kHorizontalTick = 0.015;
constexpr double kXLabelTick = 0.03, kXLabelText = 0.035;
constexpr double kYLabelTick = 0.015, kYLabelText = 0.02;

int Part(int pixels, double fraction) { return RoundShort(pixels * fraction); }

void Line(plat::RecordingDC& dc, int x0, int y0, int x1, int y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

// One pass: a vertical side at x and a horizontal side at y, their ticks
// pointing away from the plot (out_x +1 right, out_y +1 down).
void DrawSides(const Plot& plot, const Transform& t, int x, int y, int out_x, int out_y) {
  plat::RecordingDC& dc = *plot.dc;
  int left = t.origin_x, right = t.origin_x + t.width;
  int bottom = t.origin_y, top = t.origin_y - t.height;
  Line(dc, x, bottom, x, top);
  const AxisScale& ys = plot.y.scale;
  // This side's Y ticks are counted from the end of the range at the horizontal side it meets. The
  // top side meets high unless the axis is flipped, so each vertical side starts from its own
  // corner.
  float y_corner = (y == top) == !plot.y.flipped ? ys.high : ys.low;
  int y_tick = Part(t.width, kVerticalTick);
  for (const Tick& tick : TicksOf(ys, y_corner)) {
    int py = t.PixelY(tick.at);
    Line(dc, x, py, x + out_x * (tick.major && ys.log ? 2 * y_tick : y_tick), py);
  }
  Line(dc, left, y, right, y);
  const AxisScale& xs = plot.x.scale;
  float x_corner = (x == right) == !plot.x.flipped ? xs.high : xs.low;
  int x_tick = Part(t.height, kHorizontalTick);
  for (const Tick& tick : TicksOf(xs, x_corner)) {
    int px = t.PixelX(tick.at);
    Line(dc, px, y, px, y + out_y * (tick.major && xs.log ? 2 * x_tick : x_tick));
  }
}

void DrawXLabels(const Plot& plot, const Transform& t, const std::string& units) {
  plat::RecordingDC& dc = *plot.dc;
  int bottom = t.origin_y;
  dc.SetTextAlign(plat::kTaCenter | plat::kTaTop);
  for (const TickLabel& label : LabelsOf(plot.x.scale)) {
    int px = t.PixelX(label.at);
    Line(dc, px, bottom, px, bottom + Part(t.height, kXLabelTick));
    dc.TextOut(px, bottom + Part(t.height, kXLabelText), TickText(label.value, plot.x.scale, units));
  }
}

void DrawYLabels(const Plot& plot, const Transform& t, const std::string& units) {
  plat::RecordingDC& dc = *plot.dc;
  int left = t.origin_x;
  dc.SetTextAlign(plat::kTaRight | plat::kTaBaseline);
  for (const TickLabel& label : LabelsOf(plot.y.scale)) {
    int py = t.PixelY(label.at);
    Line(dc, left, py, left - Part(t.width, kYLabelTick), py);
    dc.TextOut(left - Part(t.width, kYLabelText), py, TickText(label.value, plot.y.scale, units));
  }
}

}  // namespace

std::vector<Tick> TicksOf(const AxisScale& axis, float corner) {
  std::vector<Tick> ticks;
  if (axis.log) {
    if (axis.decades <= 0 || axis.decades > kMaxTicks) return ticks;
    // Each decade gets one tick per table entry, added to the decade's start in axis units. Only
    // the 1.0 entry, the boundary into the next decade, is major, and on drawing it gets a tick
    // twice as long.
    for (int d = 0; d < axis.decades; ++d)
      for (float f : kDecadeFractions) ticks.push_back({axis.low + d + f, f == 1.0f});
    return ticks;
  }
  // The minor spacing is the step divided by the minor count. With step 10 and 5 minors it is 2,
  // so a span of 50 gives 26 ticks. A zero minor count, a NaN span, or more than kMaxTicks
  // intervals draws none.
  double minor = axis.minor > 0 ? double(axis.step) / axis.minor : 0;
  double span = axis.span();
  if (!(minor > 0) || !(span >= 0) || span / minor > kMaxTicks) return ticks;
  // The slack lets the far-end tick survive rounding in the running sum.
  double slack = minor * 1e-3;
  int direction = corner == axis.high ? -1 : 1;
  for (int k = 0;; ++k) {
    double at = corner + direction * k * minor;
    if (at < axis.low - slack || at > axis.high + slack) break;
    // Counting from the corner, every minor-th tick is major: with 5 minors, k = 0, 5, 10 and so
    // on.
    ticks.push_back({float(at), k % axis.minor == 0});
  }
  return ticks;
}

std::vector<TickLabel> LabelsOf(const AxisScale& axis) {
  std::vector<TickLabel> labels;
  if (axis.log) {
    if (axis.decades <= 0 || axis.decades > kMaxTicks) return labels;
    // Label i sits at low + i in axis units and reads PowerOfTen(i) times the data's low end.
    for (int i = 0; i <= axis.decades; ++i)
      labels.push_back({axis.low + i, float(PowerOfTen(i) * axis.data_low)});
    return labels;
  }
  double span = axis.span();
  if (!(axis.step > 0) || !(span >= 0) || span / axis.step > kMaxTicks) return labels;
  // Rounding the count absorbs float error in the span. For example, low -1, high 1 and step 0.5
  // give n = 4 and labels -1, -0.5, 0, 0.5, 1.
  int n = int(std::lround(span / axis.step));
  for (int i = 0; i <= n; ++i) {
    double v = double(axis.low) + double(i) * axis.step;
    // The sum lands beside zero by a rounding error; the label says 0.
    if (std::fabs(v) < axis.step * 1e-6) v = 0;
    labels.push_back({float(v), float(v)});
  }
  return labels;
}

int YLabelsLeft(const Plot& plot, const std::string& y_units) {
  Transform t = plot.MakeTransform();
  int widest = 0;
  for (const TickLabel& label : LabelsOf(plot.y.scale))
    widest = std::max(widest, plot.dc->TextWidth(TickText(label.value, plot.y.scale, y_units)));
  // Starts from the left side, subtracts the gap DrawYLabels leaves before its text, then
  // subtracts the widest label's width.
  return t.origin_x - Part(t.width, kYLabelText) - widest;
}

void DrawFrame(const Plot& plot, const std::string& x_units, const std::string& y_units, bool x_labels) {
  Transform t = plot.MakeTransform();
  plot.dc->SelectPen(plat::Pen{plat::PenStyle::kSolid, 1, plot.text_color});
  int left = t.origin_x, right = t.origin_x + t.width;
  int bottom = t.origin_y, top = t.origin_y - t.height;
  DrawSides(plot, t, right, top, +1, -1);
  DrawSides(plot, t, left, bottom, -1, +1);
  if (x_labels) DrawXLabels(plot, t, x_units);
  DrawYLabels(plot, t, y_units);
}

}  // namespace tvx::plot
