/*
 * Paints the status bar's overload icons. A known HICON is matched to its letter and colour and
 * drawn as a rounded square with the letter in white. An unknown icon gets a grey "?", and icon 0
 * gets a null pixmap.
 */
#include "gui/overload_icons.h"

#include <QPainter>

#include "host/runner/runner_window.h"

namespace tvx::gui {

namespace {
struct IconLook {
  HICON icon;
  const char* letter;
  QColor colour;
};
constexpr int kIcons = 3;
const IconLook kLooks[kIcons] = {
    {runner::kOverloadIcons[0], "I", QColor(200, 0, 0)},
    {runner::kOverloadIcons[1], "E", QColor(220, 110, 0)},
    {runner::kOverloadIcons[2], "C", QColor(170, 0, 140)},
};

QPixmap Draw(const char* letter, QColor colour, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The square is inset by half a pixel so the antialiased edges stay inside the pixmap; the
  // corner radius is a fifth of the size, 4 pixels at 20.
  p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
  QFont font = p.font();
  font.setBold(true);
  // The letter is three quarters of the size: 15 pixels at 20.
  font.setPixelSize(size * 3 / 4);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letter);
  return pixmap;
}
}  // namespace

QPixmap IconPixmap(HICON icon, int size) {
  if (!icon) return QPixmap();
  for (const IconLook& look : kLooks)
    if (look.icon == icon) return Draw(look.letter, look.colour, size);
  return Draw("?", QColor(120, 120, 120), size);
}

}  // namespace tvx::gui
