/*
 * Replays recorded drawing operations onto a cairo context. Replay hands each operation to
 * ReplayState::Apply first: state changes update the held state, and clips and font selections
 * also refresh the cairo clip or mark the font for reselection. Drawing operations go to one
 * private method per shape, which builds a cairo path and finishes it through StrokePath or
 * FillAndStroke; these read the pen, brush and background from the state. Text selects its font
 * lazily, on the first text drawn after a font change. Shapes are drawn unantialiased and text
 * gray-antialiased.
 */
#include "host/pictures/cairo_painter.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tvx::pictures {

// The initial state's clip is applied at once, so a painter that continues a list starts with the
// clip the earlier replay ended with.
CairoPainter::CairoPainter(cairo_t* cr, ReplayState state) : cr_(cr), state_(std::move(state)) {
  // Shape antialiasing is off so that a one-pixel line covers whole pixels; the font options below
  // keep text smoothed despite this.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  ApplyClip();
}

void CairoPainter::Replay(std::span<const plat::DrawOp> ops) {
  namespace d = plat::draw;
  for (const plat::DrawOp& op : ops) {
    if (state_.Apply(op)) {
      // ReplayState only stores the rectangle, while cairo keeps its own clip, so the context must
      // be updated here.
      if (std::holds_alternative<d::Clip>(op)) ApplyClip();
      // Without this the next DrawText would keep the previous face and size.
      if (std::holds_alternative<d::SelectFont>(op)) font_selected_ = false;
      continue;
    }
    std::visit(Overloaded{
                   [&](const d::Line& o) {
                     plat::Point points[] = {o.from, o.to};
                     DrawLine(points);
                   },
                   [&](const d::Polyline& o) { DrawLine(o.points); },
                   [&](const d::Text& o) { DrawText(o.at, o.text); },
                   [&](const d::Rectangle& o) { DrawRectangle(o.rect); },
                   [&](const d::Ellipse& o) { DrawEllipse(o.rect); },
                   [&](const d::FillRect& o) { FillRect(o.rect, o.color); },
                   [&](const d::Pixel& o) { FillRect(RECT{o.at.x, o.at.y, o.at.x + 1, o.at.y + 1}, o.color); },
                   [](const auto&) {},
               },
               op);
  }
}

void CairoPainter::ApplyClip() {
  // Reset first, so a new clip replaces the old one instead of intersecting with it.
  cairo_reset_clip(cr_);
  if (!state_.clip) return;
  // Normalized so that a rectangle recorded with swapped corners still gets a positive width and
  // height; the doubles keep the subtraction from overflowing int.
  RECT c = Normalized(*state_.clip);
  cairo_rectangle(cr_, c.left, c.top, double(c.right) - c.left, double(c.bottom) - c.top);
  cairo_clip(cr_);
}

void CairoPainter::SetColor(plat::Color c) {
  // Red sits in the low byte, then green, then blue; each is scaled to cairo's 0..1.
  cairo_set_source_rgb(cr_, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

void CairoPainter::StrokePath() {
  cairo_set_line_width(cr_, PenWidth(state_.pen));
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
  std::span<const double> dashes = DashPattern(state_.pen);
  // In opaque mode the whole path is first stroked solid in the background colour and preserved,
  // then the dashes are stroked over it, so the gaps show the background.
  if (FillsDashGaps(state_)) {
    SetColor(state_.bk_color);
    cairo_set_dash(cr_, nullptr, 0, 0);
    cairo_stroke_preserve(cr_);
  }
  cairo_set_dash(cr_, dashes.data(), int(dashes.size()), 0);
  SetColor(state_.pen.color);
  cairo_stroke(cr_);
  // Cleared so that the next shape does not inherit the dash.
  cairo_set_dash(cr_, nullptr, 0, 0);
}

void CairoPainter::FillAndStroke() {
  if (state_.brush) {
    SetColor(*state_.brush);
    cairo_fill_preserve(cr_);
  }
  // A null pen drops the path that cairo_fill_preserve kept; otherwise it would join the next
  // shape's path.
  if (state_.pen.style == plat::PenStyle::kNull)
    cairo_new_path(cr_);
  else
    StrokePath();
}

void CairoPainter::DrawLine(std::span<const plat::Point> points) {
  // Fewer than two points, or a null pen, draws nothing.
  if (points.size() < 2 || state_.pen.style == plat::PenStyle::kNull) return;
  // A one-pixel pen gives an offset of 0.5, so a line from (0,0) to (10,0) strokes y 0..1 and
  // fills pixel row 0 exactly.
  double off = PenOffset(state_.pen);
  cairo_new_path(cr_);
  cairo_move_to(cr_, points[0].x + off, points[0].y + off);
  for (const plat::Point& p : points.subspan(1)) cairo_line_to(cr_, p.x + off, p.y + off);
  StrokePath();
}

void CairoPainter::DrawRectangle(const RECT& rect) {
  RECT r = Normalized(rect);
  double w = double(r.right) - r.left, h = double(r.bottom) - r.top;
  if (w <= 0 || h <= 0) return;
  bool outlined = state_.pen.style != plat::PenStyle::kNull;
  // Without an outline the fill stops a pixel short on the right and at
  // the bottom, where the outline would have been.
  if (state_.brush && (outlined || (w > 1 && h > 1))) {
    SetColor(*state_.brush);
    // For 0,0,10,10 the fill is 10x10 with an outline, and 9x9 without one.
    cairo_rectangle(cr_, r.left, r.top, outlined ? w : w - 1, outlined ? h : h - 1);
    cairo_fill(cr_);
  }
  if (!outlined) return;
  double off = PenOffset(state_.pen);
  cairo_new_path(cr_);
  // For a 10x10 rectangle and a one-pixel pen the path runs from 0.5 to 9.5, so the stroke covers
  // pixels 0..9, the same area as the rectangle.
  cairo_rectangle(cr_, r.left + off, r.top + off, w - 1, h - 1);
  StrokePath();
}

void CairoPainter::DrawEllipse(const RECT& rect) {
  RECT r = Normalized(rect);
  // For left 0 and right 11, rx is (11 - 1) / 2 = 5, about a centre at 5.5.
  double rx = (double(r.right) - r.left - 1) / 2, ry = (double(r.bottom) - r.top - 1) / 2;
  if (rx <= 0 || ry <= 0) return;  // a scale of 0 would break the context for good
  cairo_new_path(cr_);
  // The scale is saved and restored around the arc, so only the path is elliptical; StrokePath
  // then applies the pen width unscaled.
  cairo_save(cr_);
  cairo_translate(cr_, (double(r.left) + r.right) / 2, (double(r.top) + r.bottom) / 2);
  cairo_scale(cr_, rx, ry);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr_);
  FillAndStroke();
}

void CairoPainter::FillRect(const RECT& r, plat::Color color) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  SetColor(color);
  cairo_rectangle(cr_, r.left, r.top, double(r.right) - r.left, double(r.bottom) - r.top);
  cairo_fill(cr_);
}

void CairoPainter::SelectFont() {
  if (font_selected_) return;
  const plat::Font& f = state_.font;
  std::string family = FontFamily(f);
  cairo_select_font_face(cr_, family.c_str(), f.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         f.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // Sized so that ascent and descent fill the cell the recorder measured.
  cairo_set_font_size(cr_, 100);
  cairo_font_extents_t fe;
  cairo_font_extents(cr_, &fe);
  // If ascent plus descent at size 100 is 116, per_size is 1.16, and a 16-pixel cell gets size 16
  // / 1.16, about 13.8. Zero extents fall back to the cell height.
  double per_size = (fe.ascent + fe.descent) / 100;
  cairo_set_font_size(cr_, per_size > 0 ? CellHeight(f) / per_size : CellHeight(f));
  font_selected_ = true;
}

void CairoPainter::DrawText(plat::Point at, std::string_view text) {
  // The text is cut at the first NUL and converted; empty text returns before any font is
  // selected.
  std::string utf8 = Latin1ToUtf8(DrawnText(text));
  if (utf8.empty()) return;
  SelectFont();
  cairo_font_extents_t fe;
  cairo_font_extents(cr_, &fe);
  cairo_text_extents_t te;
  cairo_text_extents(cr_, utf8.c_str(), &te);
  // The box is in the text's own frame, so it is measured before the translation and rotation
  // below.
  TextBox box = LayOutText(state_.align, te.x_advance, fe.ascent, fe.descent, CellHeight(state_.font));

  cairo_save(cr_);
  cairo_translate(cr_, at.x, at.y);
  // Negated because a positive cairo angle turns clockwise on a y-down surface, while escapement
  // counts counter-clockwise.
  cairo_rotate(cr_, -EscapementDegrees(state_.font) * std::numbers::pi / 180);
  // In opaque mode the whole text cell is filled before the glyphs.
  if (state_.bk_mode == plat::BkMode::kOpaque) {
    SetColor(state_.bk_color);
    cairo_rectangle(cr_, box.left, box.top, box.width, box.height);
    cairo_fill(cr_);
  }
  SetColor(state_.text_color);
  cairo_move_to(cr_, box.left, box.baseline);
  cairo_show_text(cr_, utf8.c_str());
  cairo_restore(cr_);
}

}  // namespace tvx::pictures
