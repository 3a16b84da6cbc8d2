/*
 * Maps between axis units and pixels. ToAxisUnits turns a data value into axis units (log10 on a
 * log axis). MakeTransform fixes the origin, drawable size and pixels-per-unit from the plot
 * rectangle and both axis scales. The Transform methods then convert each way with that one origin
 * and scale.
 */
#include "host/plot/transform.h"

#include <algorithm>
#include <cmath>

#include "host/script/numtext/numeric.h"

namespace tvx::plot {

float ToAxisUnits(float value, const AxisScale& axis) {
  if (!axis.log) return value;
  // A value under the floor, zero and negatives included, is raised to the floor first, so it maps
  // to log10 of the floor.
  return float(std::log10(std::max(double(value), double(axis.floor))));
}

float FromAxisUnits(float value, const AxisScale& axis) {
  return axis.log ? float(std::pow(10.0, double(value))) : value;
}

namespace {

// Pixels per axis unit; 0 for a span that cannot be divided by.
double Scale(int pixels, float span, bool flipped) {
  // A zero, infinite or NaN span gives a scale of 0, which Empty() reports and AxisX/AxisY answer
  // with the origin value.
  if (!(span != 0) || !std::isfinite(span)) return 0;
  double k = double(pixels) / double(span);
  return flipped ? -k : k;
}

}  // namespace

// The offset rounds to the nearest pixel, then the sum saturates.
int Transform::PixelX(float x) const { return RoundShort(origin_x + std::nearbyint((double(x) - x0) * kx)); }
// Axis values grow upward but pixel rows grow downward, so the offset is subtracted from origin_y.
int Transform::PixelY(float y) const { return RoundShort(origin_y - std::nearbyint((double(y) - y0) * ky)); }

// With no scale, every pixel maps back to x0 rather than dividing by zero.
float Transform::AxisX(int px) const { return kx == 0 ? x0 : float(x0 + (px - origin_x) / kx); }
float Transform::AxisY(int py) const { return ky == 0 ? y0 : float(y0 + (origin_y - py) / ky); }

Transform MakeTransform(const RECT& plot, int text_height, bool printing, const AxisScale& x, bool x_flipped,
                        const AxisScale& y, bool y_flipped) {
  Transform t;
  int lines = printing ? 3 : 1;
  t.origin_x = plot.left;
  // The last pixel row inside the rectangle, since its bottom edge lies outside it.
  t.origin_y = plot.bottom - 1;
  t.width = std::max(0, plot.right - plot.left);
  // Example: text height 16 reserves round(1.25*16)=20 rows on screen and round(3*1.25*16)=60 when
  // printing; a short rectangle clamps to height 0.
  t.height = std::max(0, plot.bottom - plot.top - int(RoundShort(lines * 1.25 * text_height)));
  // A flipped axis puts its high end at the origin and gets a negated scale, so pixels move away
  // from the origin as values fall.
  t.x0 = x_flipped ? x.high : x.low;
  t.y0 = y_flipped ? y.high : y.low;
  t.kx = Scale(t.width, x.span(), x_flipped);
  t.ky = Scale(t.height, y.span(), y_flipped);
  return t;
}

}  // namespace tvx::plot
