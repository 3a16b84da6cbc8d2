// The host's own part of a curve (CurveHeader::host): the plots, the
// recording DC they draw into, the published display list, and what the
// cook thread hands the window's thread. Owned by the curve; everything not
// marked otherwise belongs to the curve window's thread (the runner thread).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "host/curves/curve_display.h"
#include "host/plot/curve_plots.h"
#include "platform/recording_dc.h"
#include "tarvix/curve.h"

struct CurveHost {
  tvx::plat::RecordingDC dc{0, 0};
  std::optional<tvx::plat::Font> font;  // from WM_SETFONT, kept across resizes
  std::unique_ptr<tvx::plot::CurvePlots> plots;
  std::shared_ptr<tvx::curves::CurveDisplay> display = std::make_shared<tvx::curves::CurveDisplay>();
  bool restart = true;       // the next publication starts the list afresh
  size_t published_ops = 0;  // of the DC's list, already handed over

  // Any thread: a WM_PAINT is on its way, asking again adds none.
  std::atomic<bool> paint_posted{false};
  // Cook thread to window thread: the newest row (-1: none).
  std::atomic<int64_t> last_point{-1};

  // Cook thread only: the batch's overload status, shown once at its end.
  RunnerOverloadQuery overload_query = nullptr;
  void* overload_device = nullptr;
  uint16_t overload_status = 0;
  bool overload_pending = false;
};

namespace tvx::curves {

// The curve window's own messages, sent by the script functions so that
// the plots, axes and title change only on the window's thread.
enum : UINT {
  kCurveInit = WM_USER + 160,       // makes the DC and the plots' target
  kCurveSetView = WM_USER + 161,    // wParam: view; returns 1 when made
  kCurveSetAxis = WM_USER + 162,    // wParam: axis; lParam: const CurveAxis*
  kCurveFlip = WM_USER + 163,       // wParam: axis; lParam: flipped
  kCurveSetTitle = WM_USER + 164,   // lParam: const char*
  kCurveClearPlots = WM_USER + 165,
  kCurveCleared = WM_USER + 166,    // the table was emptied: no cursors, a repaint
  kCurveClearFlips = WM_USER + 167, // every axis of both plots runs the usual way
};

inline CurveHost& Host(CurveHeader* c) { return *c->host; }

// The live curves, by their data: the script functions accept only these.
void RegisterCurve(CurveHeader* c);
void ForgetCurve(CurveHeader* c);
bool IsLiveCurve(const void* data);

// Window's thread: a paint of the table's rows, published; the caller holds
// the table's lock where it must.
void PaintRows(CurveHeader* c, Table* table, bool full, plot::RowRange range);
// Window's thread: the next paint redraws everything; one is asked for.
void RequestFullPaint(CurveHeader* c);

}  // namespace tvx::curves
