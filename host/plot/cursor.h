// A plot's click cursor: placed where clicked or snapped to the nearest
// drawn row, and drawn as a dotted crosshair across the drawable area.
#pragma once
#include <cstdint>
#include <optional>

#include "host/plot/plot.h"
#include "host/plot/row_source.h"
#include "tarvix/curve_axis.h"

namespace tvx::plot {

// The row nearest to a pixel by squared pixel distance among the rows the
// plot draws; the first of equal distances wins.
std::optional<uint32_t> NearestRow(const Plot& plot, const RowSource& rows, uint32_t x_offset, uint32_t y_offset,
                                   plat::Point at);

// Places the cursor for a click at a pixel; false (the cursor unchanged)
// when the plot has no area or span, the click is off its axes, or a
// snapping mode finds no row.
bool PlaceCursor(Plot& plot, const RowSource& rows, const CurveAxis& x_axis, const CurveAxis& y_axis,
                 plat::Point at, SnapMode mode);
// Shows the cursor on a row's values.
void CursorToRow(Plot& plot, const RowSource& rows, const CurveAxis& x_axis, const CurveAxis& y_axis, uint32_t row);

// Nothing while the cursor is not shown or lies off the axes.
void DrawCrosshair(const Plot& plot);

}  // namespace tvx::plot
