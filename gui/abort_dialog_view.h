// The view of a "UserAbort" dialog model (a window of the main window's
// thread): its title, question and statement, and Yes and No buttons that
// click the model's buttons. Closing the view answers No. The view goes
// when the frame sees the model destroyed. GUI thread.
#pragma once
#include <QDialog>
#include <QPushButton>

#include "tarvix/wintypes.h"

namespace tvx::gui {

class AbortDialogView : public QDialog {
  Q_OBJECT

 public:
  AbortDialogView(HWND model, QWidget* parent);
  HWND model() const { return model_; }
  QPushButton* yes() const { return yes_; }
  QPushButton* no() const { return no_; }

 protected:
  void reject() override;  // Escape or the title bar's close

 private:
  void Press(int id);

  HWND model_;
  QPushButton* yes_;
  QPushButton* no_;
};

}  // namespace tvx::gui
