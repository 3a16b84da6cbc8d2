/*
 * Turns tick and readout values, and an axis's units and label, into strings through ConvertNum.
 */
#include "host/plot/tick_text.h"

#include <cstring>

#include "tarvix/numtext.h"

namespace tvx::plot {

namespace {

std::string Convert(float value, float low, float high, bool use_value, const std::string& units) {
  char text[64];
  // A negative result from ConvertNum gives an empty string.
  if (ConvertNum(value, low, high, use_value ? 1 : 0, units.c_str(), text, sizeof text) < 0) return {};
  return text;
}

}  // namespace

std::string TickText(float value, const AxisScale& axis, const std::string& units) {
  // Linear ticks pass the axis's data range to ConvertNum, while log ticks and readouts set the
  // value flag and pass no range.
  if (axis.log) return Convert(value, 0, 0, true, units);
  return Convert(value, axis.data_low, axis.data_high, false, units);
}

std::string ValueText(float value, const std::string& units) { return Convert(value, 0, 0, true, units); }

// strnlen stops at the field's maximum, so units that fill the field without a terminator still
// end there.
std::string UnitsOf(const CurveAxis& axis) { return {axis.units, strnlen(axis.units, TVX_AXIS_UNITS_MAX)}; }
std::string LabelOf(const CurveAxis& axis) { return {axis.label, strnlen(axis.label, TVX_AXIS_LABEL_MAX)}; }

}  // namespace tvx::plot
