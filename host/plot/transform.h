// Between a plot's axis units and pixels. The drawable area is the plot
// rectangle less its top text line(s), kept free for the readouts; a
// flipped axis runs from its high end at the origin.
#pragma once
#include "host/plot/axis_scale.h"
#include "platform/recording_dc.h"
#include "tarvix/wintypes.h"

namespace tvx::plot {

// A data value in axis units: log10 of it (raised to the floor) on a
// logarithmic axis. Only for values Scalable() accepts.
float ToAxisUnits(float value, const AxisScale& axis);
float FromAxisUnits(float value, const AxisScale& axis);

struct Transform {
  int origin_x = 0, origin_y = 0;  // the bottom-left pixel of the drawable area
  int width = 0, height = 0;       // drawable, in pixels
  float x0 = 0, y0 = 0;            // axis units at the origin
  double kx = 0, ky = 0;           // pixels per axis unit, negative on a flipped axis

  // Pixels saturate to the signed 16-bit range.
  int PixelX(float x) const;
  int PixelY(float y) const;
  plat::Point ToPixel(float x, float y) const { return {PixelX(x), PixelY(y)}; }
  float AxisX(int px) const;
  float AxisY(int py) const;
  // No area or no span: nothing can be placed or picked.
  bool Empty() const { return width <= 0 || height <= 0 || kx == 0 || ky == 0; }
};

// Printer plots keep three text lines free at the top, screen plots one.
Transform MakeTransform(const RECT& plot, int text_height, bool printing, const AxisScale& x, bool x_flipped,
                        const AxisScale& y, bool y_flipped);

}  // namespace tvx::plot
