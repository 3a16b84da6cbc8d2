// Keys for the models: a key pressed anywhere in the frame that is an
// accelerator of the table in force (the active runner's, else the main
// window's) is posted as a key message to the window the frame names for
// it, whose thread translates it with its own table. Other keys stay with
// the widgets. Installed on the application; GUI thread.
#pragma once
#include <QObject>
#include <functional>
#include <optional>

#include "tarvix/wintypes.h"

class QKeyEvent;
class QWidget;

namespace tvx::gui {

class KeyForwarder : public QObject {
  Q_OBJECT

 public:
  // `target` names the model window for a key pressed in `widget`, and is
  // told the accelerator's command once the key was posted.
  using Target = std::function<HWND(QWidget* widget)>;
  using Forwarded = std::function<void(HWND target, WORD command)>;

  KeyForwarder(QWidget* frame, Target target, Forwarded forwarded);

  // The key message for a Qt key event, or none for keys no table holds.
  static std::optional<MSG> KeyMessage(const QKeyEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* frame_;
  Target target_;
  Forwarded forwarded_;
};

}  // namespace tvx::gui
