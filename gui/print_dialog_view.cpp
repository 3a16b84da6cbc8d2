/*
 * Opens Qt's print dialog on a shared QPrinter and, when it is accepted, turns that printer into a
 * PrintSetup. The handler's copy of the pointer keeps the printer alive until then, and the setup
 * keeps it alive afterwards.
 */
#include "gui/print_dialog_view.h"

#include <QPrintDialog>
#include <memory>

#include "gui/latin1.h"
#include "gui/qt_printer.h"

namespace tvx::gui {

// The printer outlives the dialog: the printing thread uses it later.
void ShowPrintDialogView(QWidget* parent, const PrintDialogRequest& request,
                         std::function<void(std::optional<PrintSetup>)> reply) {
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  auto* dialog = new QPrintDialog(printer.get(), parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setWindowTitle(FromLatin1(request.title));
  // This option lets the dialog offer printing into a file.
  dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
  // The dialog is the context, so the handler runs only while the dialog still exists.
  QObject::connect(dialog, &QDialog::finished, dialog, [printer, reply](int result) {
    if (result == QDialog::Accepted)
      reply(QtPrintSetup(printer));
    else
      reply(std::nullopt);
  });
  dialog->open();
}

}  // namespace tvx::gui
