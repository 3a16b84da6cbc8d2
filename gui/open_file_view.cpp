/*
 * Shows an Open request as a Qt file dialog whose filter is first widened so its patterns match in
 * any case. The dialog deletes itself when closed, and its finished signal turns the result into
 * the answer given to reply.
 */
#include "gui/open_file_view.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "gui/latin1.h"
#include "host/config/settings.h"

namespace tvx::gui {

QString CaseBlindFilter(const QString& filter) {
  // The last pair of parentheses holds the patterns; with no "(" or with the ")" before it, the
  // filter comes back unchanged.
  qsizetype open = filter.lastIndexOf('(');
  qsizetype close = filter.lastIndexOf(')');
  if (open < 0 || close < open) return filter;
  QStringList patterns = filter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts);
  QStringList all;
  for (const QString& p : patterns)
    for (const QString& v : {p, p.toLower(), p.toUpper()})
      if (!all.contains(v)) all << v;
  return filter.left(open + 1) + all.join(' ') + filter.mid(close);
}

void ShowOpenFileDialog(QWidget* parent, const OpenFileRequest& request,
                        std::function<void(std::optional<std::string>)> reply) {
  auto* dialog = new QFileDialog(parent, FromLatin1(request.title), QFile::decodeName(GszScriptDir),
                                 CaseBlindFilter(FromLatin1(request.filter)));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setWindowModality(Qt::WindowModal);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, reply](int result) {
    QStringList files = dialog->selectedFiles();
    // A cancelled dialog or an empty selection answers none.
    if (result != QDialog::Accepted || files.isEmpty()) return reply(std::nullopt);
    // The path is turned into the file system's 8-bit encoding.
    reply(QFile::encodeName(files.front()).toStdString());
  });
  dialog->open();
}

}  // namespace tvx::gui
