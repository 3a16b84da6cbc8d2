// The frame of a plot with outward ticks on all four sides, and the tick
// labels: along the left side always, along the bottom side only on the
// lower plot (the X axis is shared).
#pragma once
#include <string>
#include <vector>

#include "host/plot/plot.h"

namespace tvx::plot {

struct Tick {
  float at;  // axis units
  bool major;
};

// Minor ticks of a linear axis counted from `corner` (one end of the
// range) across it; on a logarithmic axis the 2 … 9 and 10 of each decade,
// the decade boundaries major.
std::vector<Tick> TicksOf(const AxisScale& axis, float corner);

struct TickLabel {
  float at;     // axis units
  float value;  // data units
};
// Every multiple of the step from end to end, or each decade boundary.
std::vector<TickLabel> LabelsOf(const AxisScale& axis);

void DrawFrame(const Plot& plot, const std::string& x_units, const std::string& y_units, bool x_labels);
// The x where the widest Y tick label begins: what is left of it is free.
int YLabelsLeft(const Plot& plot, const std::string& y_units);

}  // namespace tvx::plot
