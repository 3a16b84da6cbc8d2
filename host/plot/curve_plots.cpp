/*
 * Builds no plots, one plot, or two plots for a curve's view, and drives them. SetView makes the
 * plots. Paint either redraws everything (erase, autoscale, frame, captions, points, crosshair,
 * readouts) or stamps new rows. Clicks, flips, colours and resizes change the plots and call
 * Invalidate. frame_valid_ links the two paint paths: any such change clears it so the next Paint
 * is full, and so does an incremental pass that meets a row off the axes. painted_ lets the
 * readout timer redraw last-point readouts only after a paint. ForPrinter copies this view's state
 * into a second instance that draws on a printer DC.
 */
#include "host/plot/curve_plots.h"

#include <utility>

#include "host/plot/captions.h"
#include "host/plot/cursor.h"
#include "host/plot/frame.h"
#include "host/plot/points.h"
#include "host/plot/readouts.h"
#include "host/plot/tick_text.h"

namespace tvx::plot {

Margins LayoutFor(int view, int number) {
  // In view 2, plot 2 takes the upper half (bottom margin 0.5) and plot 1 the lower half (top
  // margin 0.5). Both keep the 0.12 left and 0.05 right margins, so their X axes line up. Any
  // other view gets one plot with a 0.1 top margin.
  if (view == 2) return number == 2 ? Margins{0.12f, 0.5f, 0.05f, 0.1f} : Margins{0.12f, 0.12f, 0.05f, 0.5f};
  return Margins{0.12f, 0.12f, 0.05f, 0.1f};
}

CurvePlots::CurvePlots(PlotTarget target) : target_(std::move(target)) {}

bool CurvePlots::SetView(int view, int width, int height) {
  // Old plots go first, and view_ stays 0 until every plot exists, so a failure leaves no plots
  // and Paint does nothing.
  plot1_.reset();
  plot2_.reset();
  view_ = 0;
  frame_valid_ = false;
  if (view < 0 || view > 2) return false;
  width_ = width;
  height_ = height;
  for (int number = 1; number <= view; ++number) {
    std::unique_ptr<Plot> plot = CreatePlot(target_.dc, LayoutFor(view, number), target_.printing);
    if (!plot) {
      plot1_.reset();
      return false;
    }
    plot->text_color = text_color_;
    plot->window_color = window_color_;
    plot->Layout(width, height);
    (number == 1 ? plot1_ : plot2_) = std::move(plot);
  }
  view_ = view;
  return true;
}

Plot* CurvePlots::plot(int number) const {
  return number == 1 ? plot1_.get() : number == 2 ? plot2_.get() : nullptr;
}

template <class F>
void CurvePlots::ForEachPlot(F f) const {
  // Plot 2 goes first. In an incremental paint, plot 1 sets the drawn flag of each row it stamps,
  // and plot 2 skips flagged rows, so the reverse order would leave plot 2 without the new rows.
  if (plot2_) f(*plot2_);
  if (plot1_) f(*plot1_);
}

const CurveAxis& CurvePlots::YAxisOf(const CurveData& data, const Plot& plot) const {
  return &plot == plot2_.get() ? data.axes[2] : data.axes[1];
}

void CurvePlots::Relayout(int width, int height) {
  width_ = width;
  height_ = height;
  ForEachPlot([&](Plot& p) { p.Layout(width, height); });
  ForceFullPaint();
}

void CurvePlots::SetColors(plat::Color text, plat::Color window) {
  text_color_ = text;
  window_color_ = window;
  ForEachPlot([&](Plot& p) {
    p.text_color = text;
    p.window_color = window;
  });
  ForceFullPaint();
}

void CurvePlots::SetFlip(int axis, bool flipped) {
  if (axis == 0) {
    ForEachPlot([&](Plot& p) { p.x.flipped = flipped; });
  } else if (axis == 1 && plot1_) {
    plot1_->y.flipped = flipped;
  } else if (axis == 2 && plot2_) {
    plot2_->y.flipped = flipped;
  } else {
    return;
  }
  ForceFullPaint();
}

void CurvePlots::ClearFlips() {
  ForEachPlot([](Plot& p) { p.x.flipped = p.y.flipped = false; });
  ForceFullPaint();
}

void CurvePlots::ReInit() {
  ForEachPlot([](Plot& p) { p.ReInit(); });
}

void CurvePlots::SetLastPoint(uint32_t row) {
  ForEachPlot([&](Plot& p) { p.last_point = row; });
}

void CurvePlots::ForceFullPaint() { Invalidate(); }

void CurvePlots::Invalidate() {
  frame_valid_ = false;
  if (target_.invalidate) target_.invalidate();
}

// What the window's background brush does before a paint: the display
// list replays onto a blank window. A printer page starts blank.
void CurvePlots::Erase() const {
  if (target_.printing || !target_.dc) return;
  target_.dc->FillRect(RECT{0, 0, width_, height_}, window_color_);
}

void CurvePlots::Paint(const CurveData& data, bool full, RowRange range) {
  if (view_ == 0) return;
  full = full || !frame_valid_;
  // Erasing comes before the row check, so a curve with no rows leaves a blank window instead of
  // the last image.
  if (full) Erase();
  if (data.rows.count == 0) return;
  if (full) {
    FullPaint(data);
  } else {
    IncrementalPaint(data, range);
  }
  painted_ = true;
}

void CurvePlots::FullPaint(const CurveData& data) {
  const RowSource& rows = data.rows;
  // Every drawn flag is cleared first, because the new scale may place rows differently; the full
  // pass sets the flag again for each row plot 1 stamps.
  if (rows.flags)
    for (uint32_t row = 0; row < rows.count; ++row) rows.flags[row] &= uint8_t(~kRowDrawn);
  plat::RecordingDC& dc = *target_.dc;
  dc.SetTextColor(text_color_);
  dc.SetBkColor(window_color_);
  dc.SetBkMode(plat::BkMode::kTransparent);
  const CurveAxis& x_axis = data.axes[0];
  Plot* top = plot2_ ? plot2_.get() : plot1_.get();
  ForEachPlot([&](Plot& p) {
    const CurveAxis& y_axis = YAxisOf(data, p);
    bool lower = &p == plot1_.get();
    // Each plot rescales to the whole row set before its frame is drawn, so the frame, labels and
    // points share one scale.
    p.x.scale = Autoscale(rows, x_axis);
    p.y.scale = Autoscale(rows, y_axis);
    DrawFrame(p, UnitsOf(x_axis), UnitsOf(y_axis), lower);
    DrawYCaption(p, LabelOf(y_axis), YLabelsLeft(p, UnitsOf(y_axis)));
    if (lower) DrawXCaption(p, LabelOf(x_axis));
    if (&p == top) DrawTitle(p, data.title);
    DrawCursorReadout(p, x_axis, y_axis);
  });
  // Set before the points because a full pass never reports rows off the axes, so the frame is
  // already valid here.
  frame_valid_ = true;
  ForEachPlot([&](Plot& p) {
    PointPass pass{x_axis.offset, YAxisOf(data, p).offset, 0, rows.count, false, &p == plot1_.get()};
    DrawPoints(p, rows, pass);
  });
  ForEachPlot([&](Plot& p) {
    DrawCrosshair(p);
    DrawLastPointReadout(p, rows, x_axis, YAxisOf(data, p));
  });
}

void CurvePlots::IncrementalPaint(const CurveData& data, RowRange range) {
  bool outside = false;
  ForEachPlot([&](Plot& p) {
    // Once a plot meets a row off the axes, the remaining plot is skipped; the full paint that
    // Invalidate asks for redraws both.
    if (outside) return;
    PointPass pass{data.axes[0].offset, YAxisOf(data, p).offset, range.first, range.end, true,
                   &p == plot1_.get()};
    outside = DrawPoints(p, data.rows, pass);
  });
  if (outside) Invalidate();
}

void CurvePlots::Click(const CurveData& data, plat::Point at, SnapMode mode) {
  // Plot 2 is tried first, and the first plot that accepts the click takes it. A click no plot
  // accepts changes nothing and asks for no repaint.
  Plot* order[] = {plot2_.get(), plot1_.get()};
  for (Plot* p : order) {
    if (!p) continue;
    if (!PlaceCursor(*p, data.rows, data.axes[0], YAxisOf(data, *p), at, mode)) continue;
    DrawCursorReadout(*p, data.axes[0], YAxisOf(data, *p));
    Plot* other = p == plot1_.get() ? plot2_.get() : plot1_.get();
    if (mode == SnapMode::kGlobal && other) {
      // In global mode the other plot's cursor goes to the same row, so both readouts show one
      // record.
      CursorToRow(*other, data.rows, data.axes[0], YAxisOf(data, *other), p->cursor_row);
      other->cursor_mode = mode;
      DrawCursorReadout(*other, data.axes[0], YAxisOf(data, *other));
    }
    Invalidate();
    return;
  }
}

void CurvePlots::RightClick() {
  bool shown = false;
  ForEachPlot([&](Plot& p) {
    shown = shown || p.cursor_shown;
    p.cursor_shown = false;
  });
  if (shown) ForceFullPaint();
}

void CurvePlots::TimerReadouts(const CurveData& data) {
  if (!painted_) return;
  ForEachPlot([&](Plot& p) { DrawLastPointReadout(p, data.rows, data.axes[0], YAxisOf(data, p)); });
  painted_ = false;
}

std::unique_ptr<CurvePlots> CurvePlots::ForPrinter(plat::RecordingDC& dc, int width, int height) const {
  // The printer copy has no invalidate callback and is marked printing, so it skips Erase and
  // stamps in black. Its frame is not valid, so its first Paint autoscales from the rows again
  // instead of using copied scales.
  auto printer = std::make_unique<CurvePlots>(PlotTarget{&dc, nullptr, true});
  if (!printer->SetView(view_, width, height)) return nullptr;
  for (int number = 1; number <= 2; ++number) {
    const Plot* from = plot(number);
    Plot* to = printer->plot(number);
    if (!from || !to) continue;
    to->x.flipped = from->x.flipped;
    to->y.flipped = from->y.flipped;
    to->cursor_shown = from->cursor_shown;
    to->cursor_x = from->cursor_x;
    to->cursor_y = from->cursor_y;
    to->cursor_row = from->cursor_row;
    to->cursor_mode = from->cursor_mode;
    to->last_point = from->last_point;
  }
  return printer;
}

}  // namespace tvx::plot
