/*
 * Builds the set-choice question as a window-modal dialog and answers it through a reply callback
 * when the dialog finishes. The file field drives the list: each edit rereads that file's set
 * names, and picking a listed set copies its name into the set field. InstallSetChoiceHandler
 * sends each request from the setup module through GuiRequests::Ask, so the asking thread gets an
 * answer built on the GUI thread, with an empty optional passed as the default answer.
 */
#include "gui/set_choice_view.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "gui/latin1.h"
#include "gui/open_file_view.h"
#include "host/setup/set_file.h"

namespace tvx::gui {

namespace {

// The sets of the file named in `file`, read again whenever it changes.
void ListSets(QListWidget* list, QLineEdit* set, const QString& file) {
  // Both fields are emptied first so the list and the name never show an earlier file's sets; an
  // empty path stops here with nothing listed.
  list->clear();
  set->clear();
  if (file.isEmpty()) return;
  for (const std::string& name : setup::SetNames(setup::SetFilePath(ToLatin1(file))))
    list->addItem(FromLatin1(name));
}

}  // namespace

void ShowSetChoiceDialog(QWidget* parent, const setup::SetChoiceRequest& request,
                         std::function<void(std::optional<setup::SetChoice>)> reply) {
  auto* dialog = new QDialog(parent);
  // The dialog deletes itself on close and owns every widget below, so the lambdas' raw widget
  // pointers stay valid for as long as their connections, which all use the dialog as context.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setWindowTitle(FromLatin1(request.title));

  auto* file = new QLineEdit(dialog);
  auto* browse = new QPushButton(QObject::tr("&Browse..."), dialog);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(file);
  file_row->addWidget(browse);
  auto* sets = new QListWidget(dialog);
  auto* set = new QLineEdit(dialog);
  set->setMaxLength(int(setup::kSetNameMax));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(FromLatin1(request.ok_text));

  auto* form = new QFormLayout(dialog);
  form->addRow(QObject::tr("&File:"), file_row);
  form->addRow(QObject::tr("Sets:"), sets);
  form->addRow(QObject::tr("&Set Name:"), set);
  form->addRow(buttons);

  QString directory = QFile::decodeName(QByteArray::fromStdString(request.directory));
  QString filter = CaseBlindFilter(FromLatin1(request.filter));
  QObject::connect(browse, &QPushButton::clicked, dialog, [=] {
    // The same picker serves saving and restoring, and an existing file is the usual choice, so it
    // is taken without asking about overwriting.
    QString chosen = QFileDialog::getSaveFileName(dialog, FromLatin1(request.title), directory, filter, nullptr,
                                                  QFileDialog::DontUseNativeDialog |
                                                      QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty()) file->setText(chosen);
  });
  QObject::connect(file, &QLineEdit::textChanged, dialog, [=](const QString& text) { ListSets(sets, set, text); });
  QObject::connect(sets, &QListWidget::currentTextChanged, dialog, [=](const QString& text) {
    // Clearing the list reports empty text; skipping it means only a real pick replaces the typed
    // name.
    if (!text.isEmpty()) set->setText(text);
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(dialog, &QDialog::finished, dialog, [=](int result) {
    // finished is emitted once, for OK, Cancel or closing, so reply runs once; OK with no file
    // counts as cancelled, while an empty set name is passed on as it is.
    if (result != QDialog::Accepted || file->text().isEmpty()) return reply(std::nullopt);
    reply(setup::SetChoice{QFile::encodeName(file->text()).toStdString(), ToLatin1(set->text())});
  });
  dialog->open();
}

void InstallSetChoiceHandler(GuiRequests& requests, QWidget* owner) {
  // requests is captured by reference, so it must outlive the handler until RemoveSetChoiceHandler
  // replaces it with null.
  setup::SetSetChoiceHandler([&requests, owner](const setup::SetChoiceRequest& r) {
    using Answer = std::optional<setup::SetChoice>;
    GuiRequests::Show<Answer> show = [owner, r](GuiRequests::Reply<Answer> reply) {
      ShowSetChoiceDialog(owner, r, reply);
    };
    return requests.Ask(show, Answer{});
  });
}

void RemoveSetChoiceHandler() { setup::SetSetChoiceHandler(nullptr); }

}  // namespace tvx::gui
