// The texts around a plot, each on one line: the Y axis label in the area
// left of the plot, the X axis label at the bottom of the window (lower
// plot only) and the curve's title above the plot (the upper one of two).
#pragma once
#include <string_view>

#include "host/plot/plot.h"

namespace tvx::plot {

// Centred in what the tick labels leave free, else as far left as it fits.
void DrawYCaption(const Plot& plot, std::string_view label, int free_right);
void DrawXCaption(const Plot& plot, std::string_view label);
void DrawTitle(const Plot& plot, std::string_view title);

}  // namespace tvx::plot
