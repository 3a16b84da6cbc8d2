// The plots of one curve: none, one, or two stacked one above the other
// sharing the X axis (plot 1 below, plot 2 above). This is what a curve
// calls: it builds the plots for its plot view, hands them its rows, its
// three axis records and its title to paint, and passes on clicks, resizes
// and the readout timer.
//
// Owned by the curve and used only on the thread that owns the curve
// window. Painting reads the rows the curve hands over (below the count it
// published) and writes only their drawn flag.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

#include "host/plot/plot.h"
#include "host/plot/plot_settings.h"
#include "host/plot/row_source.h"
#include "platform/recording_dc.h"
#include "tarvix/curve_axis.h"

namespace tvx::plot {

// Where the plots draw, and how they ask for the window to be painted
// again (the paint that follows must be a full one, as WM_PAINT's is).
struct PlotTarget {
  plat::RecordingDC* dc = nullptr;
  std::function<void()> invalidate;
  bool printing = false;
};

// What the curve hands its plots: its rows, its axes (X of both plots, Y
// of plot 1, Y of plot 2) and its title.
struct CurveData {
  RowSource rows;
  std::span<const CurveAxis, 3> axes;
  std::string_view title;
};

// Rows [first, end) of an incremental paint; end is clamped to the rows
// that exist, so a range from before a clear draws only rows still there.
struct RowRange {
  uint32_t first = 0;
  uint32_t end = std::numeric_limits<uint32_t>::max();
};

// The margins of plot `number` (1 or 2) in a plot view of 1 or 2 plots.
Margins LayoutFor(int view, int number);

class CurvePlots {
 public:
  explicit CurvePlots(PlotTarget target);

  // Makes the plots of a view (0 to 2) laid out on width × height; the
  // previous plots, their cursors and flips go. False, with no plots, for
  // any other view or when a plot cannot be made.
  bool SetView(int view, int width, int height);
  int view() const { return view_; }
  // Plot 1 or 2; none when it is not shown.
  Plot* plot(int number) const;

  // The window changed: lay out again and repaint everything.
  void Relayout(int width, int height);
  // The system colours changed.
  void SetColors(plat::Color text, plat::Color window);
  // Axis 0 flips the X axis of both plots, 1 the Y axis of plot 1, 2 that
  // of plot 2; others are ignored.
  void SetFlip(int axis, bool flipped);
  void ClearFlips();
  // Before a run: no cursors, no last point.
  void ReInit();
  void SetLastPoint(uint32_t row);
  // The next paint rescales and redraws everything; asks for it.
  void ForceFullPaint();

  // A full paint (also when the frame is not valid) rescales and redraws
  // all; an incremental one stamps the rows of `range` not yet drawn, and
  // on a row outside the axes asks for a full paint.
  void Paint(const CurveData& data, bool full, RowRange range = {});
  // A left click at a pixel; a right click removes the cursors.
  void Click(const CurveData& data, plat::Point at, SnapMode mode);
  void RightClick();
  // The readout timer: redraws the last-point readouts when a paint
  // happened since the last time.
  void TimerReadouts(const CurveData& data);

  bool frame_valid() const { return frame_valid_; }
  bool painted() const { return painted_; }

  // Plots of the same view for a printer page, with this curve's cursors,
  // flips and last point; none when they cannot be made.
  std::unique_ptr<CurvePlots> ForPrinter(plat::RecordingDC& dc, int width, int height) const;

 private:
  // Plot 2 first, then plot 1: plot 1 alone marks the rows drawn.
  template <class F>
  void ForEachPlot(F f) const;
  const CurveAxis& YAxisOf(const CurveData& data, const Plot& plot) const;
  void Erase() const;
  void FullPaint(const CurveData& data);
  void IncrementalPaint(const CurveData& data, RowRange range);
  void Invalidate();

  PlotTarget target_;
  int view_ = 0;
  std::unique_ptr<Plot> plot1_, plot2_;
  int width_ = 0, height_ = 0;
  plat::Color text_color_ = kBlack, window_color_ = kWhite;
  bool frame_valid_ = false;
  bool painted_ = false;
};

}  // namespace tvx::plot
