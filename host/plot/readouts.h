// The values a plot writes on its top text line: the cursor's at the left,
// the newest row's in the right half (redrawn by the runner's timer over
// the previous one).
#pragma once
#include <string>

#include "host/plot/plot.h"
#include "host/plot/row_source.h"
#include "tarvix/curve_axis.h"

namespace tvx::plot {

// "x, y " with each value's own prefix and its axis units.
std::string ReadoutText(float x, float y, const CurveAxis& x_axis, const CurveAxis& y_axis);

// Nothing while the cursor is not shown.
void DrawCursorReadout(const Plot& plot, const CurveAxis& x_axis, const CurveAxis& y_axis);
// Nothing without a last point, for a row the rows no longer have, or for
// a hidden row the plot does not show.
void DrawLastPointReadout(const Plot& plot, const RowSource& rows, const CurveAxis& x_axis, const CurveAxis& y_axis);

}  // namespace tvx::plot
