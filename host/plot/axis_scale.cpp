/*
 * Chooses axis ranges from a column's values. Autoscale finds the range of scalable values and
 * passes it to ScaleLinear or ScaleLog. The linear path widens a range that is too narrow, starts
 * from a 1-2-5 step near a seventh of the span, and grows the step until the range rounded out to
 * step multiples spans at most seven steps. The logarithmic path rounds out to whole decades.
 * Results are clamped into float range.
 */
#include "host/plot/axis_scale.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "host/script/numtext/numeric.h"

namespace tvx::plot {

namespace {

constexpr int kDivisions = 7;
constexpr double kSmallestSpan = 1e-21;
// Far more than any finite range needs (the step grows tenfold every three
// rounds); it only bounds the loop.
constexpr int kMaxStepRounds = 400;

// Values beyond float range saturate at FLT_MAX instead of becoming infinite.
float ToFloat(double v) { return float(std::clamp(v, -double(FLT_MAX), double(FLT_MAX))); }

// The step's 1, 2 or 5 and its power of ten.
struct Step {
  int mantissa;
  double power;
  double value() const { return mantissa * power; }
  // The step cycles 1, 2, 5, 10, 20, 50 and so on.
  void Grow() {
    if (mantissa == 1) {
      mantissa = 2;
    } else if (mantissa == 2) {
      mantissa = 5;
    } else {
      mantissa = 1;
      power *= 10;
    }
  }
};

Step FirstStep(double span) {
  double raw = span / kDivisions;
  int e = DecadeOf(raw);
  double power = PowerOfTen(e);
  double ratio = raw / power;
  // The mantissa is the largest of 5, 2 and 1 that is not above the ratio.
  return {ratio >= 5 ? 5 : ratio >= 2 ? 2 : 1, power};
}

}  // namespace

AxisScale ScaleLinear(float min, float max, float min_span) {
  double s = min_span > 0 ? double(min_span) : 0.0;
  // The span is at least 1% of the larger magnitude: values all at 200 get a span of 2, so the
  // range becomes 199..201.
  s = std::max(s, 0.01 * std::max(std::fabs(double(min)), std::fabs(double(max))));
  s = std::max(s, kSmallestSpan);
  double lo_v = min, hi_v = max;
  if (hi_v - lo_v < s) {
    lo_v = float(lo_v - s / 2);
    hi_v = float(hi_v + s / 2);
  }
  Step step = FirstStep(hi_v - lo_v);
  double lo = 0, hi = 0;
  // For 3..40 with a step of 5 the range is 0..8, eight steps, too many; a step of 10 gives 0..4,
  // and the axis becomes 0..40.
  for (int round = 0; round < kMaxStepRounds; ++round, step.Grow()) {
    double t = step.value();
    // The corrections undo a quotient that rounding put one step off.
    lo = std::floor(lo_v / t);
    // For lo_v 0.3 and t 0.1 the quotient can come out just under 3; the correction then raises lo
    // back to 3.
    if (lo_v >= t * (lo + 1)) lo += 1;
    hi = std::ceil(hi_v / t);
    if (hi_v <= t * (hi - 1)) hi -= 1;
    if (hi - lo <= kDivisions) break;
  }
  AxisScale a;
  double t = step.value();
  a.data_low = a.low = ToFloat(lo * t);
  a.data_high = a.high = ToFloat(hi * t);
  a.step = ToFloat(t);
  // A step of 2 is split into 4 minor parts of 0.5; steps of 1 and 5 are split into 5.
  a.minor = step.mantissa == 2 ? 4 : 5;
  return a;
}

AxisScale ScaleLog(float min, float max, float floor) {
  if (floor > 0) {
    // The negated test also replaces NaN by the floor.
    if (!(min > floor)) min = floor;
    if (!(max > floor)) max = floor;
  }
  // e_max is never below e_min, so decades is at least 1.
  int e_min = DecadeOf(min), e_max = std::max(DecadeOf(max), e_min);
  AxisScale a;
  a.log = true;
  a.data_low = float(PowerOfTen(e_min));
  a.data_high = float(PowerOfTen(e_max + 1));
  a.low = float(e_min);
  a.high = float(e_max + 1);
  a.decades = e_max - e_min + 1;
  a.floor = floor > 0 ? floor : 0;
  return a;
}

bool Scalable(float value, bool log) { return std::isfinite(value) && (!log || value > 0); }

std::optional<ValueRange> ColumnRange(const RowSource& rows, uint32_t offset, bool log) {
  std::optional<ValueRange> range;
  for (uint32_t row = 0; row < rows.count; ++row) {
    float v = rows.Value(row, offset);
    if (!Scalable(v, log)) continue;
    if (!range) {
      range = ValueRange{v, v};
    } else {
      range->min = std::min(range->min, v);
      range->max = std::max(range->max, v);
    }
  }
  return range;
}

AxisScale Autoscale(const RowSource& rows, const CurveAxis& axis) {
  bool log = axis.scale == TVX_AXIS_LOG;
  std::optional<ValueRange> range = ColumnRange(rows, axis.offset, log);
  if (log) {
    // With no scalable value the axis shows the floor's decade, or 1's decade when there is no
    // floor.
    float none = axis.min_value > 0 ? axis.min_value : 1.0f;
    return range ? ScaleLog(range->min, range->max, axis.min_value) : ScaleLog(none, none, axis.min_value);
  }
  return range ? ScaleLinear(range->min, range->max, axis.min_value) : ScaleLinear(0, 0, axis.min_value);
}

}  // namespace tvx::plot
