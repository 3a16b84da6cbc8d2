// The curve window (class "VEX_CURVE"): its procedure, painting and the
// calls that change its plots. Everything here runs on the thread that owns
// the window, the runner thread, except CurveSetAxis and CurveClearPlots,
// which carry their change there.
#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "host/curves/curve_host.h"
#include "host/curves/curve_print.h"
#include "host/plot/plot_settings.h"
#include "host/plot/row_source.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "platform/window.h"

namespace tvx::curves {

namespace {

// Black text on white, used for the plots and the recording DC, and by CurveFreeColor when it
// releases the DC.
constexpr plat::Color kWindowText = plat::Rgb(0, 0, 0);
constexpr plat::Color kWindowColor = plat::Rgb(255, 255, 255);

// The curve pointer that CurveNew stores in the window's user data; it is 0 until then, and
// CurveWndProc checks for that.
CurveHeader* Curve(HWND w) { return reinterpret_cast<CurveHeader*>(plat::GetWindowLongPtr(w, GWLP_USERDATA)); }

// Any thread: one WM_PAINT at a time is enough, it paints everything.
void RequestPaint(CurveHeader* c) {
  CurveHost& h = Host(c);
  // exchange returns the previous flag, so only the first request since the last WM_PAINT posts
  // one. A failed post clears the flag so that a later request can try again.
  if (h.paint_posted.exchange(true)) return;
  if (!plat::PostMessage(c->window, WM_PAINT, 0, 0)) h.paint_posted = false;
}

plot::CurveData DataOf(CurveHeader* c, Table* table) {
  return plot::CurveData{plot::RowsOf(table), std::span<const CurveAxis, 3>(c->axes), c->title};
}

void ApplyLastPoint(CurveHeader* c) {
  // A negative value means there is no last point to mark.
  int64_t row = Host(c).last_point.load(std::memory_order_acquire);
  if (row >= 0) Host(c).plots->SetLastPoint(uint32_t(row));
}

// Hands what the DC recorded since the last publication to the display.
void Publish(CurveHeader* c) {
  CurveHost& h = Host(c);
  const plat::DisplayList& all = h.dc.list();
  plat::DisplayList drawn{all.width, all.height, all.dpi, {}};
  // Only the operations after published_ops are sent. min guards against a count larger than the
  // list, so with 120 ops and 100 published, 20 are sent.
  drawn.ops.assign(all.ops.begin() + std::ptrdiff_t(std::min(h.published_ops, all.ops.size())), all.ops.end());
  h.published_ops = all.ops.size();
  // The restart flag goes out with the next publication only, and is cleared by the exchange.
  h.display->Publish(std::move(drawn), std::exchange(h.restart, false));
}

// The DC starts a fresh list: what follows replaces what was shown.
void Restart(CurveHeader* c) {
  CurveHost& h = Host(c);
  // Drops everything recorded so far, so the next publication starts from nothing.
  h.dc.Take();
  h.published_ops = 0;
  h.restart = true;
}

void SelectColorsAndFont(CurveHeader* c) {
  CurveHost& h = Host(c);
  if (h.font) h.dc.SelectFont(*h.font);
  CurveSetColor(&h.dc);
}

void Resize(CurveHeader* c, int width, int height) {
  CurveHost& h = Host(c);
  // Negative sizes are clamped to 0. The new DC has no font or colours selected, so they are
  // selected again before the plots lay out.
  h.dc = plat::RecordingDC(std::max(width, 0), std::max(height, 0));
  h.published_ops = 0;
  h.restart = true;
  SelectColorsAndFont(c);
  h.plots->Relayout(width, height);
}

LRESULT Init(HWND w, CurveHeader* c) {
  CurveHost& h = Host(c);
  RECT client{};
  plat::GetClientRect(w, &client);
  // The DC starts at the client size; later sizes come from WM_SIZE through Resize.
  h.dc = plat::RecordingDC(client.right, client.bottom);
  CurveSetColor(&h.dc);
  // The plots draw into this DC and ask for a repaint through RequestPaint, which may be called
  // from any thread.
  h.plots = std::make_unique<plot::CurvePlots>(plot::PlotTarget{&h.dc, [c] { RequestPaint(c); }, false});
  h.plots->SetColors(kWindowText, kWindowColor);
  RegisterCurveDisplay(w, h.display);
  // CurveNew takes 0 from kCurveInit as a window not made for this curve, so 1 must be returned
  // here.
  return 1;
}

LRESULT SetView(CurveHeader* c, int view) {
  CurveHost& h = Host(c);
  const plat::DisplayList& l = h.dc.list();
  bool made = h.plots->SetView(view, l.width, l.height);
  // A view the plots refuse is stored as 0 and answered with 0.
  c->plot_view = uint16_t(made ? view : 0);
  h.plots->ForceFullPaint();
  return made ? 1 : 0;
}

void StoreAxis(CurveHeader* c, int axis, const CurveAxis& value) {
  // Out-of-range axes are ignored, matching the range CurveSetAxis checks.
  if (axis < 0 || axis > 2) return;
  c->axes[axis] = value;
  const plat::DisplayList& l = Host(c).dc.list();
  Host(c).plots->Relayout(l.width, l.height);  // also forces the full repaint
}

void SetTitle(CurveHeader* c, const char* title) {
  // A null title becomes empty. At most CURVE_TITLE_MAX characters are copied, so c->title needs
  // room for that many plus the NUL.
  size_t n = title ? strnlen(title, CURVE_TITLE_MAX) : 0;
  std::memcpy(c->title, title ? title : "", n);
  c->title[n] = '\0';
  Host(c).plots->ForceFullPaint();
}

void Cleared(CurveHeader* c) {
  Host(c).last_point = -1;
  Host(c).plots->ReInit();
  Host(c).plots->ForceFullPaint();
}

// Painting reads the rows under the table's lock, so that a clear on the
// script thread never overlaps it and the row count read here belongs to
// the rows read after it.
void LockedPaint(CurveHeader* c, bool full, plot::RowRange range) {
  // A curve without a table paints with a null table and takes no lock.
  if (!c->table) return PaintRows(c, nullptr, full, range);
  TableLock(c->table);
  PaintRows(c, c->table, full, range);
  TableUnlock(c->table);
}

void Tick(CurveHeader* c) {
  CurveHost& h = Host(c);
  // Before the first paint there is nothing for the readouts to update.
  if (!h.plots->painted()) return;
  ApplyLastPoint(c);
  if (c->table) TableLock(c->table);
  h.plots->TimerReadouts(DataOf(c, c->table));
  if (c->table) TableUnlock(c->table);
  Publish(c);
}

void Click(CurveHeader* c, LPARAM lp) {
  // The casts to int16_t keep coordinates left of or above the window negative.
  plat::Point at{int16_t(LOWORD(lp)), int16_t(HIWORD(lp))};
  plot::SnapMode mode = plot::SnapModeFromProfile();
  if (c->table) TableLock(c->table);
  Host(c).plots->Click(DataOf(c, c->table), at, mode);
  if (c->table) TableUnlock(c->table);
  Publish(c);
}

void SetFont(CurveHeader* c, WPARAM wp) {
  CurveHost& h = Host(c);
  // A zero wParam selects a default-constructed font instead of reading through a null pointer.
  h.font = wp ? *reinterpret_cast<const plat::Font*>(wp) : plat::Font{};
  h.dc.SelectFont(*h.font);
  h.plots->ForceFullPaint();
}

// A listener that keeps what a closing curve showed gets it painted whole,
// since a curve never shown was never painted.
void TellClosing(HWND w, CurveHeader* c) {
  CurveClosingListener listener = CurrentCurveClosingListener();
  if (!listener) return;
  // The display snapshot below is taken after this full paint, so it holds the whole curve.
  LockedPaint(c, true, {});
  ClosedCurve closed{w, c->runner ? std::string(c->runner->script_path) : std::string(),
                     c->object ? std::string(ObjectTag(c->object)) : std::string(), Host(c).display->Snapshot()};
  listener(closed);
}

void Destroyed(HWND w, CurveHeader* c) {
  CurveCookDelete(c);  // the runner's window went first: no cook thread may stay
  TellClosing(w, c);
  CurveHost& h = Host(c);
  h.plots.reset();
  ForgetCurveDisplay(w);
  CurveFreeColor(&h.dc);
  // The parent is told with a posted message, not a sent one.
  if (HWND parent = plat::GetParent(w)) plat::PostMessage(parent, CURVE_WM_GONE, 0, 0);
}

LRESULT Handle(HWND w, CurveHeader* c, UINT m, WPARAM wp, LPARAM lp) {
  CurveHost& h = Host(c);
  // kCurveInit is handled before plots exist; until Init has run, every other message goes to the
  // default procedure.
  if (m == kCurveInit) return Init(w, c);
  if (!h.plots) return plat::DefWindowProc(w, m, wp, lp);
  switch (m) {
    case WM_SIZE: Resize(c, LOWORD(lp), HIWORD(lp)); return 0;
    case WM_PAINT:
      // The flag is cleared before painting, so a request made during the paint posts a new
      // WM_PAINT.
      h.paint_posted = false;
      if (plat::IsWindowVisible(w)) LockedPaint(c, true, {});
      return 0;
    case CURVE_WM_NEW_ROWS:
      // Only the new rows in the range packed into lParam are drawn, unless wParam asks for a full
      // paint.
      if (plat::IsWindowVisible(w)) LockedPaint(c, wp != 0, {CurveNewRowsFirst(lp), CurveNewRowsEnd(lp)});
      return 0;
    case CURVE_WM_TICK: Tick(c); return 0;
    case WM_SHOWWINDOW:
      // The next paint after the window is shown redraws everything.
      if (wp) h.plots->ForceFullPaint();
      return 0;
    case WM_LBUTTONDOWN: Click(c, lp); return 0;
    case WM_RBUTTONDOWN: h.plots->RightClick(); return 0;
    case WM_SETFONT: SetFont(c, wp); return 0;
    case WM_SYSCOLORCHANGE:
      CurveSetColor(&h.dc);
      h.plots->SetColors(kWindowText, kWindowColor);
      return 0;
    // The tag is returned as a pointer to the object's text, or to an empty string when there is
    // no object.
    case CURVE_WM_TAG: return reinterpret_cast<LRESULT>(c->object ? ObjectTag(c->object) : "");
    case CURVE_WM_PRINT: PrintCurve(w, c, lp); return 0;
    case WM_CLOSE:
    case CURVE_WM_DELETED:
      // The cook thread is stopped before the window is destroyed.
      CurveCookDelete(c);
      plat::DestroyWindow(w);
      return 0;
    case WM_DESTROY:
      Destroyed(w, c);
      return 0;
    case kCurveSetView: return SetView(c, int(wp));
    case kCurveSetAxis: StoreAxis(c, int(wp), *reinterpret_cast<const CurveAxis*>(lp)); return 0;
    case kCurveFlip: h.plots->SetFlip(int(wp), lp != 0); return 0;
    case kCurveClearFlips: h.plots->ClearFlips(); return 0;
    case kCurveSetTitle: SetTitle(c, reinterpret_cast<const char*>(lp)); return 0;
    case kCurveClearPlots:
      h.last_point = -1;
      h.plots->ReInit();
      return 0;
    case kCurveCleared: Cleared(c); return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

}  // namespace

void PaintRows(CurveHeader* c, Table* table, bool full, plot::RowRange range) {
  CurveHost& h = Host(c);
  if (!h.plots) return;
  ApplyLastPoint(c);
  // The recording restarts for a full paint, for an invalid frame, or when the view is 0;
  // otherwise new drawing is appended to what was shown.
  if (full || !h.plots->frame_valid() || h.plots->view() == 0) Restart(c);
  h.plots->Paint(DataOf(c, table), full, range);
  Publish(c);
}

void RequestFullPaint(CurveHeader* c) {
  // Does nothing before Init or after WM_DESTROY has reset the plots.
  if (Host(c).plots) Host(c).plots->ForceFullPaint();
}

}  // namespace tvx::curves

using namespace tvx;
using namespace tvx::curves;

extern "C" {

LRESULT CurveWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  CurveHeader* c = Curve(w);
  // Messages for a window not yet bound to a curve, or for a curve without a host, go to the
  // default procedure.
  return c && c->host ? Handle(w, c, m, wp, lp) : plat::DefWindowProc(w, m, wp, lp);
}

void CurvePaint(CurveHeader* c, Table* table, int full) {
  if (c && c->host) PaintRows(c, table, full != 0, {});
}

void CurveDeletePlot(CurveHeader* c) {
  if (!c || !c->host || !Host(c).plots) return;
  // Setting view 0 removes the plots from the window.
  SetView(c, 0);
}

void CurveSetColor(void* dc) {
  auto* d = static_cast<plat::RecordingDC*>(dc);
  if (!d) return;
  d->SelectBrush(kWindowText);
  d->SelectPen(plat::Pen{plat::PenStyle::kSolid, 1, kWindowText});
  d->SetTextColor(kWindowText);
  d->SetBkColor(kWindowColor);
  d->SetBkMode(plat::BkMode::kOpaque);
}

void CurveFreeColor(void* dc) {
  auto* d = static_cast<plat::RecordingDC*>(dc);
  if (!d) return;
  d->SelectBrush(kWindowColor);
  d->SelectPen(plat::Pen{});
}

void CurveClearPlots(CurveHeader* c) {
  // Only the window's plots and last point are reset; the table's rows are kept.
  if (c && c->window) plat::SendMessage(c->window, kCurveClearPlots, 0, 0);
}

uint32_t CurveCount(CurveHeader* c) { return c && c->table ? TableRows(c->table) : 0; }

void CurveSetAxis(CurveHeader* c, int axis, uint16_t column, uint16_t scale, float min_value, const char* label,
                  const char* units) {
  if (!c || axis < 0 || axis > 2) return;
  CurveAxis a{};
  a.column = column;
  // Every scale other than TVX_AXIS_LOG is stored as linear.
  a.scale = scale == TVX_AXIS_LOG ? TVX_AXIS_LOG : TVX_AXIS_LINEAR;
  a.min_value = min_value;
  // The column's byte offset in a table row, or 0 without a table.
  a.offset = c->table ? TableColOffset(c->table, column) : 0;
  // The label and units are copied without a terminator; the zero fill from a{} ends them.
  size_t n = label ? strnlen(label, TVX_AXIS_LABEL_MAX) : 0;
  std::memcpy(a.label, label ? label : "", n);
  n = units ? strnlen(units, TVX_AXIS_UNITS_MAX) : 0;
  std::memcpy(a.units, units ? units : "", n);
  // SendMessage waits for StoreAxis on the window thread, so passing the address of this local is
  // sound.
  plat::SendMessage(c->window, kCurveSetAxis, WPARAM(axis), reinterpret_cast<LPARAM>(&a));
}

}  // extern "C"
