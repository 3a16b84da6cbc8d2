// The splash panel: the program's picture with its name, version and build
// date, centred on the screen above every window. A key, a click or the
// time-out (when one is given) closes it; showing it again while it is open
// starts it over. GUI thread.
#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tvx::gui {

class SplashPanel : public QWidget {
  Q_OBJECT

 public:
  // timeout_ms 0: until a key or a click.
  static SplashPanel* Show(int timeout_ms);
  // The open panel, or null.
  static SplashPanel* Current();
  QStringList Lines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  SplashPanel();
  QTimer timer_;
};

}  // namespace tvx::gui
