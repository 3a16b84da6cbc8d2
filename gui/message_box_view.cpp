/*
 * Shows a platform message box request as a window-modal QMessageBox and turns the pressed button
 * back into the platform's answer id. The style's type bits pick the buttons, its icon bits the
 * icon, and the platform's default answer the default button. The box deletes itself on close
 * after answering through finished.
 */
#include "gui/message_box_view.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <vector>

#include "gui/latin1.h"

namespace tvx::gui {

namespace {
using SB = QMessageBox::StandardButton;

struct BoxButton {
  SB qt;
  int id;
};

// By MB_TYPEMASK value, in the order the default-button bits count them.
const std::vector<BoxButton>& ButtonsOf(unsigned style) {
  static const std::vector<BoxButton> kTypes[] = {
      {{SB::Ok, plat::IDOK}},
      {{SB::Ok, plat::IDOK}, {SB::Cancel, plat::IDCANCEL}},
      {{SB::Abort, plat::IDABORT}, {SB::Retry, plat::IDRETRY}, {SB::Ignore, plat::IDIGNORE}},
      {{SB::Yes, plat::IDYES}, {SB::No, plat::IDNO}, {SB::Cancel, plat::IDCANCEL}},
      {{SB::Yes, plat::IDYES}, {SB::No, plat::IDNO}},
      {{SB::Retry, plat::IDRETRY}, {SB::Cancel, plat::IDCANCEL}},
  };
  unsigned type = style & plat::MB_TYPEMASK;
  // A type beyond the table falls back to the box with only OK.
  return kTypes[type < std::size(kTypes) ? type : 0];
}

QMessageBox::Icon IconOf(unsigned style) {
  switch (style & plat::MB_ICONMASK) {
    case plat::MB_ICONERROR: return QMessageBox::Critical;
    case plat::MB_ICONQUESTION: return QMessageBox::Question;
    case plat::MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case plat::MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int IdOf(QMessageBox* box, unsigned style) {
  SB pressed = box->standardButton(box->clickedButton());
  for (const BoxButton& b : ButtonsOf(style))
    if (b.qt == pressed) return b.id;
  // If the pressed button is in none of the table's rows, such as NoButton when nothing was
  // clicked, the style's default answer is returned.
  return plat::DefaultAnswer(style);
}
}  // namespace

void ShowMessageBox(QWidget* parent, const plat::MessageBoxRequest& request, std::function<void(int)> reply) {
  auto* box = new QMessageBox(IconOf(request.style), FromLatin1(request.caption), FromLatin1(request.text),
                              QMessageBox::NoButton, parent);
  // The box deletes itself on close, after finished has delivered the reply.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  const std::vector<BoxButton>& buttons = ButtonsOf(request.style);
  for (const BoxButton& b : buttons) box->addButton(b.qt);
  int answer = plat::DefaultAnswer(request.style);
  for (const BoxButton& b : buttons) {
    // A default answer that matches none of the buttons leaves Qt to pick the default.
    if (b.id == answer) box->setDefaultButton(b.qt);
    // Escape answers Cancel where there is one, as the system's boxes do.
    if (b.id == plat::IDCANCEL || buttons.size() == 1) box->setEscapeButton(b.qt);
  }
  // The style is copied into the lambda so the reply does not depend on the request outliving the
  // call.
  unsigned style = request.style;
  QObject::connect(box, &QMessageBox::finished, box, [box, style, reply] { reply(IdOf(box, style)); });
  // open() returns at once; the answer arrives later through finished, which is why it is passed
  // to a callback.
  box->open();
}

}  // namespace tvx::gui
