/*
 * Builds a Qt dialog from a dialog model's window texts: the title, two centred lines looked up by
 * item id, and Yes and No buttons. Neither button answers by itself. Each one disables both
 * buttons and posts a click to the model's matching button, so the model decides.
 */
#include "gui/abort_dialog_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/latin1.h"
#include "host/shell/user_abort_dialog.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/window.h"

namespace tvx::gui {

namespace {
// A window without info gives an empty text instead of failing.
QString Text(HWND window) {
  auto info = plat::GetWindowInfo(window);
  return info ? FromLatin1(info->text) : QString();
}

QLabel* Line(HWND dialog, int id) {
  auto* label = new QLabel(Text(plat::GetDlgItem(dialog, id)));
  label->setAlignment(Qt::AlignCenter);
  return label;
}
}  // namespace

AbortDialogView::AbortDialogView(HWND model, QWidget* parent)
    : QDialog(parent),
      model_(model),
      yes_(new QPushButton(Text(plat::GetDlgItem(model, plat::IDYES)))),
      no_(new QPushButton(Text(plat::GetDlgItem(model, plat::IDNO)))) {
  setWindowTitle(Text(model));
  setWindowModality(Qt::WindowModal);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(yes_);
  buttons->addWidget(no_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Line(model, kAbortQuestionId));
  layout->addWidget(Line(model, kAbortStatementId));
  layout->addLayout(buttons);
  yes_->setDefault(true);
  connect(yes_, &QPushButton::clicked, this, [this] { Press(plat::IDYES); });
  connect(no_, &QPushButton::clicked, this, [this] { Press(plat::IDNO); });
}

// Escape or the close box answers No through the same path as the No button.
void AbortDialogView::reject() { Press(plat::IDNO); }

// The model decides; the view waits to see its dialog go.
void AbortDialogView::Press(int id) {
  // Disabling both buttons stops them from posting a second click while the model handles the
  // first.
  yes_->setEnabled(false);
  no_->setEnabled(false);
  plat::PostMessage(plat::GetDlgItem(model_, id), BM_CLICK, 0, 0);
}

}  // namespace tvx::gui
