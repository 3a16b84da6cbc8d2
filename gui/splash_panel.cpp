/*
 * Keeps at most one splash panel alive through a guarded pointer. Show makes a panel when none is
 * open, centres it on the primary screen and restarts or stops its one-shot timer, whose timeout
 * closes it. Closing deletes the panel and nulls the pointer, so the next Show builds a new one.
 * The panel paints its gradient face, icon and text lines itself on each paint.
 */
#include "gui/splash_panel.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "gui/latin1.h"
#include "gui/window_icons.h"
#include "host/config/settings.h"

namespace tvx::gui {

namespace {
constexpr int kWidth = 480, kHeight = 300;
// QPointer becomes null when the panel is deleted on close, which is what Current reports.
QPointer<SplashPanel> g_current;
}  // namespace

SplashPanel::SplashPanel() : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("splashPanel");
  setFixedSize(kWidth, kHeight);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &QWidget::close);
}

SplashPanel* SplashPanel::Show(int timeout_ms) {
  if (!g_current) g_current = new SplashPanel;
  SplashPanel* panel = g_current;
  if (QScreen* screen = QGuiApplication::primaryScreen())
    panel->move(screen->availableGeometry().center() - panel->rect().center());
  // A timeout of 0 or less stops any running timer, so an About panel shown over a start-up panel
  // is not closed by the older time-out.
  if (timeout_ms > 0) panel->timer_.start(timeout_ms);
  else panel->timer_.stop();
  // The panel at start must not take the keys from the main window, which
  // is already in use; About is asked for and takes them until closed.
  panel->setAttribute(Qt::WA_ShowWithoutActivating, timeout_ms > 0);
  panel->show();
  panel->raise();
  if (timeout_ms == 0) panel->activateWindow();
  return panel;
}

SplashPanel* SplashPanel::Current() { return g_current; }

QStringList SplashPanel::Lines() const {
  // __DATE__ is the date this file was compiled.
  return {FromLatin1(GszAppName), FromLatin1(GszVersion), QStringLiteral("Built %1").arg(QStringLiteral(__DATE__))};
}

void SplashPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient face(0, 0, width(), height());
  face.setColorAt(0, QColor(250, 252, 252));
  face.setColorAt(1, QColor(206, 228, 228));
  p.fillRect(rect(), face);
  p.setPen(QPen(QColor(33, 132, 132), 2));
  p.drawRect(rect().adjusted(1, 1, -1, -1));
  // The sizes are fractions of the panel: at 480 x 300 the icon gets (38, 90, 192, 120) and the
  // text below gets (252, 90, 216, 120).
  ProgramIcon().paint(&p, QRect(int(width() * 0.08), int(height() * 0.3), int(width() * 0.4), int(height() * 0.4)));
  QRectF text(width() * 0.525, height() * 0.30, width() * 0.45, height() * 0.40);
  QFont font = p.font();
  font.setPixelSize(24);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(33, 132, 132));
  p.drawText(text, Qt::AlignCenter, Lines().join('\n'));
}

void SplashPanel::keyPressEvent(QKeyEvent*) { close(); }

void SplashPanel::mousePressEvent(QMouseEvent*) { close(); }

}  // namespace tvx::gui
