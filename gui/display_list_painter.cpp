/*
 * Replays a display list's operations onto a QPainter. Operations that change state go into the
 * shared ReplayState; drawing operations are drawn from that state, and each returns the rectangle
 * of pixels it may have touched. Replay unions those rectangles after cutting them to the device
 * and the clip, so a caller can repaint just that area. The clip is pushed to the painter whenever
 * a Clip operation is applied, and the Qt font is rebuilt lazily after a SelectFont.
 * RenderDisplayList replays a whole list from a fresh state onto a new image filled with the
 * surface colour.
 */
#include "gui/display_list_painter.h"

#include <QFontMetricsF>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "gui/latin1.h"

namespace tvx::gui {

namespace {
QColor ToQColor(plat::Color c) { return QColor(pictures::RedOf(c), pictures::GreenOf(c), pictures::BlueOf(c)); }

// Unsmoothed, Qt strokes the pixel right of and below a point where cairo
// strokes the one it is the corner of: strokes go half a pixel up-left.
QPointF StrokePoint(const plat::Point& p, double offset) { return QPointF(p.x + offset - 0.5, p.y + offset - 0.5); }

// A rectangle from coordinates that may lie anywhere in 32 bits, clamped
// far enough out that nothing overflows and the device stays covered.
QRect Bounds(long long left, long long top, long long right, long long bottom) {
  // Coordinates are held within twice the largest surface side, so a rectangle reaching past any
  // device still covers it while the values fit in int; a reversed rectangle is empty.
  const long long far = 2LL * pictures::kMaxSurfaceSide;
  auto clamp = [far](long long v) { return int(std::clamp(v, -far, far)); };
  if (right < left || bottom < top) return {};
  // QRect's two-corner form is inclusive, which is why callers pass right - 1 and bottom - 1 for a
  // half-open rectangle.
  return QRect(QPoint(clamp(left), clamp(top)), QPoint(clamp(right), clamp(bottom)));
}
}  // namespace

DisplayListPainter::DisplayListPainter(QPainter& painter, pictures::ReplayState& state)
    : painter_(painter), state_(state) {
  QPaintDevice* device = painter_.device();
  // With no device the rectangle is empty, so Visible reports that nothing changed.
  device_ = device ? QRect(0, 0, device->width(), device->height()) : QRect();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setBackgroundMode(Qt::TransparentMode);  // backgrounds are drawn here, as the rules say
  // The state may already hold a clip from an earlier replay.
  ApplyClip();
}

QRect DisplayListPainter::Replay(std::span<const plat::DrawOp> ops) {
  namespace d = plat::draw;
  QRect changed;
  for (const plat::DrawOp& op : ops) {
    // Operations the state takes in draw nothing and add no area; only a clip or font change needs
    // the painter side updated.
    if (state_.Apply(op)) {
      if (std::holds_alternative<d::Clip>(op)) ApplyClip();
      if (std::holds_alternative<d::SelectFont>(op)) font_ready_ = false;
      continue;
    }
    QRect r = std::visit(pictures::Overloaded{
                             [&](const d::Line& o) {
                               // A line is stroked as a two-point polyline.
                               plat::Point points[] = {o.from, o.to};
                               return StrokeLine(points);
                             },
                             [&](const d::Polyline& o) { return StrokeLine(o.points); },
                             [&](const d::Text& o) { return DrawText(o.at, o.text); },
                             [&](const d::Rectangle& o) { return DrawRectangle(o.rect); },
                             [&](const d::Ellipse& o) { return DrawEllipse(o.rect); },
                             [&](const d::FillRect& o) { return FillRect(o.rect, o.color); },
                             [&](const d::Pixel& o) {
                               // A pixel is a 1×1 fill in its own colour, independent of the pen.
                               return FillRect(RECT{o.at.x, o.at.y, o.at.x + 1, o.at.y + 1}, o.color);
                             },
                             [](const auto&) { return QRect(); },
                         },
                         op);
    changed |= Visible(r);
  }
  return changed;
}

void DisplayListPainter::ApplyClip() {
  // No clip in the state turns clipping off.
  if (!state_.clip) {
    painter_.setClipping(false);
    return;
  }
  RECT c = pictures::Normalized(*state_.clip);
  // An empty clip rectangle clips everything away.
  if (c.right <= c.left || c.bottom <= c.top)
    painter_.setClipRect(QRect(-4, -4, 1, 1));
  else
    painter_.setClipRect(Bounds(c.left, c.top, (long long)c.right - 1, (long long)c.bottom - 1));
}

QRect DisplayListPainter::Visible(QRect r) const {
  // Cut to the device, then to the clip's inclusive bounds, the same bounds ApplyClip gives the
  // painter.
  r &= device_;
  if (state_.clip) {
    RECT c = pictures::Normalized(*state_.clip);
    r &= Bounds(c.left, c.top, (long long)c.right - 1, (long long)c.bottom - 1);
  }
  return r;
}

void DisplayListPainter::Stroke(const QPainterPath& path) {
  // Flat caps and mitred joins; the width and dash pattern come from the pen by the picture rules.
  QPen pen(ToQColor(state_.pen.color), pictures::PenWidth(state_.pen), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  std::span<const double> dashes = pictures::DashPattern(state_.pen);
  painter_.setBrush(Qt::NoBrush);
  // When gaps are filled, the whole path is drawn solid in the background colour first and the
  // dashes go over it.
  if (pictures::FillsDashGaps(state_)) {
    QPen gaps = pen;
    gaps.setColor(ToQColor(state_.bk_color));
    painter_.setPen(gaps);
    painter_.drawPath(path);
  }
  if (!dashes.empty()) pen.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
  painter_.setPen(pen);
  painter_.drawPath(path);
}

QRect DisplayListPainter::StrokeLine(std::span<const plat::Point> points) {
  // Fewer than two points, or a null pen, draw nothing and report no area.
  if (points.size() < 2 || state_.pen.style == plat::PenStyle::kNull) return {};
  double off = pictures::PenOffset(state_.pen);
  QPainterPath path(StrokePoint(points[0], off));
  long long left = points[0].x, right = left, top = points[0].y, bottom = top;
  for (const plat::Point& p : points.subspan(1)) {
    path.lineTo(StrokePoint(p, off));
    left = std::min<long long>(left, p.x), right = std::max<long long>(right, p.x);
    top = std::min<long long>(top, p.y), bottom = std::max<long long>(bottom, p.y);
  }
  Stroke(path);
  int w = pictures::PenWidth(state_.pen);
  // The bounds of the points widen by the pen width plus one each way; e.g. (10,10) to (20,10)
  // with a 3-pixel pen reports (6,6) to (24,14).
  return Bounds(left - w - 1, top - w - 1, right + w + 1, bottom + w + 1);
}

QRect DisplayListPainter::DrawRectangle(const RECT& rect) {
  RECT r = pictures::Normalized(rect);
  double w = double(r.right) - r.left, h = double(r.bottom) - r.top;
  // A rectangle with no width or height after normalising draws nothing.
  if (w <= 0 || h <= 0) return {};
  bool outlined = state_.pen.style != plat::PenStyle::kNull;
  // Without an outline the fill stops a pixel short on the right and at
  // the bottom, where the outline would have been.
  if (state_.brush && (outlined || (w > 1 && h > 1)))
    painter_.fillRect(QRectF(r.left, r.top, outlined ? w : w - 1, outlined ? h : h - 1), ToQColor(*state_.brush));
  if (outlined) {
    double off = pictures::PenOffset(state_.pen);
    QPainterPath path;
    // The outline runs through the first and last columns and rows, so a 10×5 rectangle is
    // outlined over 9×4 from its corner.
    path.addRect(QRectF(StrokePoint(plat::Point{r.left, r.top}, off), QSizeF(w - 1, h - 1)));
    Stroke(path);
  }
  int pw = pictures::PenWidth(state_.pen);
  return Bounds((long long)r.left - pw, (long long)r.top - pw, (long long)r.right + pw, (long long)r.bottom + pw);
}

QRect DisplayListPainter::DrawEllipse(const RECT& rect) {
  RECT r = pictures::Normalized(rect);
  // Radii are half of one less than the size, so an 11×7 rectangle gives radii 5 and 3 about its
  // centre; a side of 1 or less draws nothing.
  double rx = (double(r.right) - r.left - 1) / 2, ry = (double(r.bottom) - r.top - 1) / 2;
  if (rx <= 0 || ry <= 0) return {};
  QPointF centre((double(r.left) + r.right) / 2, (double(r.top) + r.bottom) / 2);
  if (state_.brush) {
    QPainterPath fill;
    fill.addEllipse(centre, rx, ry);
    painter_.fillPath(fill, ToQColor(*state_.brush));
  }
  if (state_.pen.style != plat::PenStyle::kNull) {
    QPainterPath outline;
    // The outline moves half a pixel up-left like other strokes; the fill does not.
    outline.addEllipse(centre - QPointF(0.5, 0.5), rx, ry);
    Stroke(outline);
  }
  int pw = pictures::PenWidth(state_.pen);
  return Bounds((long long)r.left - pw, (long long)r.top - pw, (long long)r.right + pw, (long long)r.bottom + pw);
}

QRect DisplayListPainter::FillRect(const RECT& r, plat::Color color) {
  // Not normalised: a reversed rectangle fills nothing.
  if (r.right <= r.left || r.bottom <= r.top) return {};
  QRect area = Bounds(r.left, r.top, (long long)r.right - 1, (long long)r.bottom - 1);
  painter_.fillRect(area, ToQColor(color));
  return area;
}

const QFont& DisplayListPainter::Font() {
  // Rebuilt only after a SelectFont since the last build.
  if (font_ready_) return font_;
  const plat::Font& f = state_.font;
  QFont font(QString::fromStdString(pictures::FontFamily(f)));
  font.setItalic(f.italic);
  font.setWeight(QFont::Weight(std::clamp(f.weight, 1, 1000)));
  // Sized so that ascent and descent fill the cell the recorder measured.
  font.setPixelSize(100);
  QFontMetricsF reference(font);
  // Measured at 100 pixels for the height per pixel of size; e.g. ascent plus descent of 115 and a
  // cell of 23 give a 20-pixel font.
  double per_pixel = (reference.ascent() + reference.descent()) / 100;
  int cell = pictures::CellHeight(f);
  // A zero measure falls back to the cell height itself, and the size never goes below 1.
  font.setPixelSize(std::max(1, int(std::lround(per_pixel > 0 ? cell / per_pixel : cell))));
  font_ = font;
  font_ready_ = true;
  return font_;
}

QRect DisplayListPainter::DrawText(plat::Point at, std::string_view text) {
  // Text the picture rules leave undrawn gives nothing to draw and no area.
  QString shown = FromLatin1(std::string(pictures::DrawnText(text)));
  if (shown.isEmpty()) return {};
  const QFont& font = Font();
  QFontMetricsF metrics(font, painter_.device());
  pictures::TextBox box = pictures::LayOutText(state_.align, metrics.horizontalAdvance(shown), metrics.ascent(),
                                               metrics.descent(), pictures::CellHeight(state_.font));
  QTransform place;
  place.translate(at.x, at.y);
  // Escapement turns counter-clockwise, while Qt's positive rotation turns clockwise with y
  // pointing down, hence the negation.
  place.rotate(-pictures::EscapementDegrees(state_.font));

  // save and restore keep this transform, font and pen out of later operations.
  painter_.save();
  painter_.setTransform(place, true);
  QRectF cell(box.left, box.top, box.width, box.height);
  // An opaque background fills the text cell in the rotated frame.
  if (state_.bk_mode == plat::BkMode::kOpaque) painter_.fillRect(cell, ToQColor(state_.bk_color));
  painter_.setFont(font);
  painter_.setPen(ToQColor(state_.text_color));
  painter_.drawText(QPointF(box.left, box.baseline), shown);
  painter_.restore();

  // Ink may reach past the cell (overhangs, italics): both, and a margin.
  QRectF ink = metrics.boundingRect(shown).translated(box.left, box.baseline);
  // The union of cell and ink is mapped through the same rotation, widened by 2 pixels, then
  // rounded outward.
  QRectF touched = place.mapRect(cell | ink).adjusted(-2, -2, 2, 2);
  return Bounds(std::llround(std::floor(touched.left())), std::llround(std::floor(touched.top())),
                std::llround(std::ceil(touched.right())), std::llround(std::ceil(touched.bottom())));
}

QImage RenderDisplayList(const plat::DisplayList& list) {
  // A size the picture files refuse gives a null image before anything is allocated.
  if (!pictures::DrawableSize(list.width, list.height)) return {};
  QImage image(list.width, list.height, QImage::Format_RGB32);
  // A failed allocation also gives a null image.
  if (image.isNull()) return {};
  image.fill(ToQColor(pictures::kSurfaceColor));
  QPainter painter(&image);
  pictures::ReplayState state;
  // A fresh state, so nothing from another replay carries over.
  DisplayListPainter(painter, state).Replay(list.ops);
  return image;
}

}  // namespace tvx::gui
