/*
 * Draws the window icons at run time, each one a white figure on a 32-pixel rounded tile of its
 * own colour.
 */
#include "gui/window_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tvx::gui {

namespace {
constexpr int kSize = 32;

// The tile is inset one pixel with rounded corners, and everything outside it stays transparent.
QPixmap Tile(QColor colour) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(1, 1, kSize - 2, kSize - 2), 6, 6);
  return pixmap;
}
}  // namespace

// A voltammogram's loop on the program's blue.
QIcon ProgramIcon() {
  QPixmap pixmap = Tile(QColor(33, 132, 132));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 2.5));
  QPainterPath loop;
  // Four cubic segments end back at the start point (6, 20), which closes the loop.
  loop.moveTo(6, 20);
  loop.cubicTo(12, 20, 14, 6, 20, 8);
  loop.cubicTo(24, 9, 26, 14, 26, 14);
  loop.cubicTo(22, 16, 18, 26, 12, 24);
  loop.cubicTo(9, 23, 8, 21, 6, 20);
  p.drawPath(loop);
  return QIcon(pixmap);
}

// A run: a play mark.
QIcon RunnerIcon() {
  QPixmap pixmap = Tile(QColor(40, 110, 180));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // The triangle points right, with its tip at mid-height (y 16) of the tile.
  p.drawPolygon(QPolygonF({QPointF(11, 8), QPointF(24, 16), QPointF(11, 24)}));
  return QIcon(pixmap);
}

}  // namespace tvx::gui
