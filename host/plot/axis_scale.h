// Autoscaling: the range, ticks and decades of a plot axis chosen to hold
// every value of its column. Linear axes end on multiples of a step of 1, 2
// or 5 times a power of ten with at most 7 steps; logarithmic axes show
// whole decades.
#pragma once
#include <optional>

#include "host/plot/row_source.h"
#include "tarvix/curve_axis.h"

namespace tvx::plot {

// One axis as a full paint scaled it. Axis units are the data's own on a
// linear axis and their log10 on a logarithmic one.
struct AxisScale {
  bool log = false;
  float data_low = 0, data_high = 0;
  float low = 0, high = 0;  // axis units
  float step = 0;           // linear: major tick step
  int minor = 0;            // linear: minor divisions per step
  int decades = 0;          // logarithmic: decades shown
  float floor = 0;          // logarithmic: smallest value shown

  float span() const { return high - low; }
};

// `min_span` is the axis's minimum value: the narrowest range it shows.
AxisScale ScaleLinear(float min, float max, float min_span);
// Values not above `floor` count as the floor (when it is above 0).
AxisScale ScaleLog(float min, float max, float floor);

// Whether a value takes part in scaling and drawing: it is finite, and
// above 0 on a logarithmic axis.
bool Scalable(float value, bool log);

struct ValueRange {
  float min, max;
};
// Over every row, hidden ones included; none when no value is scalable.
std::optional<ValueRange> ColumnRange(const RowSource& rows, uint32_t offset, bool log);

// The scale for an axis record over the rows. An axis with no scalable
// value gets the range it would have for a single value: 0 on a linear
// axis, its floor (or 1) on a logarithmic one.
AxisScale Autoscale(const RowSource& rows, const CurveAxis& axis);

}  // namespace tvx::plot
