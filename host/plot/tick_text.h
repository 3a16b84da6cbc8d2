// The texts a plot writes for numbers: tick labels and readout values with
// an engineering prefix and the axis units ("2.500mA"), and the axis
// record's own texts read safely.
#pragma once
#include <string>

#include "host/plot/axis_scale.h"
#include "tarvix/curve_axis.h"

namespace tvx::plot {

// A tick label: on a linear axis every label shares the prefix and the
// decimals of the larger end of the range; on a logarithmic axis each
// value has its own.
std::string TickText(float value, const AxisScale& axis, const std::string& units);
// A readout value, with its own prefix.
std::string ValueText(float value, const std::string& units);

// The record's texts, cut at their limits even when unterminated.
std::string UnitsOf(const CurveAxis& axis);
std::string LabelOf(const CurveAxis& axis);

}  // namespace tvx::plot
