// Stamping a curve's rows on a plot. A full pass follows a fresh
// autoscale, so a row it cannot place is one no rescale would place
// either (a rounding edge): it is left out. An incremental pass stops at
// the first row outside the axes and reports it, so that the curve
// rescales once to include it.
#pragma once
#include <cstdint>

#include "host/plot/plot.h"
#include "host/plot/row_source.h"

namespace tvx::plot {

struct PointPass {
  uint32_t x_offset = 0, y_offset = 0;  // the REAL fields of the two axes
  uint32_t first = 0, end = 0;          // rows, end clamped to the row count
  bool incremental = false;             // skips rows already drawn on plot 1
  bool mark_drawn = false;              // plot 1 flags the rows it stamps
};

// Whether a value in axis units lies on the axis, within rounding.
bool OnAxis(float at, float value, const AxisScale& axis);

// True when an incremental pass stopped at a row outside the axes.
bool DrawPoints(const Plot& plot, const RowSource& rows, const PointPass& pass);

}  // namespace tvx::plot
