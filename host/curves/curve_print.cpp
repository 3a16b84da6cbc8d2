/*
 * Prints a curve on one page. A recording DC sized to the printer page gets a printer copy of the
 * window's plots, which are painted with the table's rows under its lock. The runner's headline is
 * then drawn above the upper plot, and the recorded page goes to the printer. While it prints, the
 * runner window and the main window are disabled. Afterwards the screen plots are marked for a
 * full repaint.
 */
#include "host/curves/curve_print.h"

#include <string>

#include "host/config/shell_link.h"
#include "host/curves/curve_host.h"
#include "host/plot/row_source.h"
#include "host/runner/runner_window.h"
#include "host/runner/stdout_print.h"
#include "platform/message_box.h"
#include "platform/window.h"

namespace tvx::curves {

namespace {

// The runner's headline is what a printed curve is titled with.
std::string PrintTitle(HWND runner_window) {
  // The headline is the text of the runner window's child with id kHeadlineId; with no such child
  // the title is empty, and DrawPrintTitle then draws nothing.
  auto info = plat::GetWindowInfo(plat::GetDlgItem(runner_window, runner::kHeadlineId));
  return info ? info->text : std::string();
}

// The print title goes one text row above the curve's own title, over the
// upper plot.
void DrawPrintTitle(plat::RecordingDC& page, plot::CurvePlots& plots, const std::string& title) {
  // In view 2 plot 2 is taken as the upper plot, otherwise plot 1. A missing plot or an empty
  // title leaves the page without a print title.
  plot::Plot* top = plots.plot(plots.view() == 2 ? 2 : 1);
  if (!top || title.empty()) return;
  int row = page.GetTextMetrics().height;
  page.SetTextAlign(plat::kTaCenter | plat::kTaBottom);
  // The text is centred over the plot and its bottom sits one text height above the plot's top,
  // the row the curve's own title leaves free.
  page.TextOut((top->plot_rect.left + top->plot_rect.right) / 2, top->plot_rect.top - row, title);
}

void EnableRunner(CurveHeader* c, bool enable) {
  plat::EnableWindow(c->runner_window, enable);
  if (GhMainWnd) plat::EnableWindow(GhMainWnd, enable);
}

void PrintPage(HWND w, CurveHeader* c, const PrintSetup& setup) {
  CurveHost& h = Host(c);
  plat::RecordingDC page(setup.page_width, setup.page_height, setup.dpi);
  std::unique_ptr<plot::CurvePlots> plots = h.plots->ForPrinter(page, setup.page_width, setup.page_height);
  if (!plots) {
    plat::MessageBox(w, "Cannot create plot for printer.", "Print error", plat::MB_ICONERROR | plat::MB_OK);
    return;
  }
  auto info = plat::GetWindowInfo(w);
  // The print document is named with at most the first three characters of the curve window's
  // text, or with nothing when the window has no info.
  std::string name = info ? info->text.substr(0, 3) : std::string();
  Printer& printer = *setup.printer;
  // When the document cannot start, nothing was begun, so nothing is aborted and the page is
  // dropped.
  if (!printer.StartDoc(name)) return;
  if (c->table) TableLock(c->table);
  // The lock keeps the row count and the rows consistent while the printer plots read them, as in
  // LockedPaint for the screen.
  plots->Paint(plot::CurveData{plot::RowsOf(c->table), std::span<const CurveAxis, 3>(c->axes), c->title}, true);
  if (c->table) TableUnlock(c->table);
  DrawPrintTitle(page, *plots, PrintTitle(c->runner_window));
  // The page's recorded operations are taken from the DC and handed over whole; a failed page
  // aborts the document instead of ending it.
  if (printer.PrintPage(page.Take()))
    printer.EndDoc();
  else
    printer.AbortDoc();
}

}  // namespace

void PrintCurve(HWND w, CurveHeader* c, LPARAM request) {
  auto* job = reinterpret_cast<const PrintJobRequest*>(request);
  // Without a request, a printer or screen plots to copy from, the request is ignored and the
  // runner stays enabled.
  if (!job || !job->setup.printer || !Host(c).plots) return;
  EnableRunner(c, false);
  PrintPage(w, c, job->setup);
  EnableRunner(c, true);
  // The printer's plots marked the rows drawn, and the screen's plots must
  // not skip them.
  RequestFullPaint(c);
}

}  // namespace tvx::curves
