/*
 * Builds the Options dialogs as self-deleting, window-modal dialogs opened through OpenModal,
 * which turns a dialog's result into its answer to reply: the dialog's answer when accepted, none
 * otherwise. The editor dialog puts the tab size into range when the field loses the focus and
 * again when it is read. The path dialog checks its paths with ConfirmPaths before it closes,
 * asking and warning through message boxes. FontOf and LogFontOf convert between font records and
 * QFont, clamping sizes and weights.
 */
#include "gui/option_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/latin1.h"
#include "host/config/settings.h"
#include "platform/message_box.h"

namespace tvx::gui {

namespace {
// The most characters each path field accepts.
constexpr int kPathChars = 256;
// The pixel range FontOf keeps sizes in: a record height of 2 becomes 6 pixels, and 500 becomes
// 144.
constexpr int kMinPixels = 6, kMaxPixels = 144;

QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// The handler is connected with the dialog as its context, so it runs only while the dialog
// exists, and answer reads the dialog's widgets there.
template <class Dialog, class Answer>
void OpenModal(Dialog* dialog, std::function<void(std::optional<Answer>)> reply,
               std::function<Answer(Dialog*)> answer) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, reply, answer](int result) {
    if (result == QDialog::Accepted) reply(answer(dialog));
    else reply(std::nullopt);
  });
  dialog->open();
}

// Paths travel as std::string in the file system's 8-bit encoding; these convert them to and from
// QString.
QString Decoded(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string Encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }
}  // namespace

EditorOptionsDialog::EditorOptionsDialog(QWidget* parent, const EditorOptions& options)
    : QDialog(parent), tab_size_(new QLineEdit(this)), restore_(new QCheckBox("Restore editor state", this)) {
  setObjectName("editorOptions");
  setWindowTitle("Editor Options");
  tab_size_->setText(QString::number(options.tab_stops));
  tab_size_->setMaxLength(2);
  // The filter lets eventFilter see the field's focus-out and put its value into range at that
  // moment.
  tab_size_->installEventFilter(this);
  restore_->setChecked(options.restore_editor);
  auto* form = new QFormLayout;
  form->addRow("Tab size", tab_size_);
  form->addRow(restore_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancel(this));
}

// Any value but 1 to 8 is put back to 4 as the field loses the focus.
bool EditorOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tab_size_ && event->type() == QEvent::FocusOut)
    tab_size_->setText(QString::number(ValidTabStops(tab_size_->text().trimmed().toLongLong())));
  // The event is passed on and not consumed, so the field still handles its own focus-out.
  return QDialog::eventFilter(watched, event);
}

EditorOptions EditorOptionsDialog::Options() const {
  // Applying ValidTabStops again here covers a value accepted with Enter while the field still has
  // the focus, when no focus-out has run.
  return EditorOptions{ValidTabStops(tab_size_->text().trimmed().toLongLong()), restore_->isChecked()};
}

PathDialog::PathDialog(QWidget* parent, const PathSet& paths) : QDialog(parent) {
  setObjectName("pathConfigure");
  setWindowTitle("Configure Paths");
  auto* grid = new QGridLayout;
  // Each path gets one row: a label, a field seeded with the decoded path, and a Browse button
  // that captures k so that it browses its own field.
  for (size_t k = 0; k < fields_.size(); ++k) {
    fields_[k] = new QLineEdit(Decoded(paths[k]), this);
    fields_[k]->setMaxLength(kPathChars);
    fields_[k]->setMinimumWidth(320);
    auto* browse = new QPushButton("Browse", this);
    // Without autoDefault a Browse button never becomes the default button, so Enter in a field
    // goes to OK.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this, k] { Browse(k); });
    grid->addWidget(new QLabel(kPathLabels[k], this), int(k), 0);
    grid->addWidget(fields_[k], int(k), 1);
    grid->addWidget(browse, int(k), 2);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(OkCancel(this));
}

void PathDialog::Browse(size_t k) {
  // The folder browser starts at the field's current text and deletes itself when closed.
  auto* browser = new QFileDialog(this, QString("Browse for the %1 directory").arg(kPathBrowseNames[k]),
                                  fields_[k]->text());
  browser->setAttribute(Qt::WA_DeleteOnClose);
  browser->setObjectName("folderBrowser");
  browser->setOption(QFileDialog::DontUseNativeDialog);
  browser->setFileMode(QFileDialog::Directory);
  browser->setOption(QFileDialog::ShowDirsOnly);
  browser->setWindowModality(Qt::WindowModal);
  QLineEdit* field = fields_[k];
  // The field is the context, so a browser that finishes after the field is gone changes nothing.
  connect(browser, &QFileDialog::fileSelected, field, [field](const QString& dir) {
    // "/tmp" becomes "/tmp/", while "/tmp/" stays as it is.
    field->setText(dir.endsWith('/') ? dir : dir + '/');
  });
  browser->open();
}

PathSet PathDialog::Paths() const {
  PathSet paths;
  // Each field is trimmed, encoded and given a closing slash by WithClosingSlash.
  for (size_t k = 0; k < fields_.size(); ++k) paths[k] = WithClosingSlash(Encoded(fields_[k]->text().trimmed()));
  return paths;
}

void PathDialog::accept() {
  PathQuestions questions;
  questions.ask = [this](const std::string& text, const std::string& caption) {
    // Each '\r' becomes '\n', so a "\r\n" pair shows as two line breaks.
    QString shown = FromLatin1(text).replace('\r', '\n');
    auto b = QMessageBox::question(this, FromLatin1(caption), shown,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Yes and No map to their IDs; any other outcome, such as closing the box, counts as IDCANCEL.
    return b == QMessageBox::Yes ? plat::IDYES : b == QMessageBox::No ? plat::IDNO : plat::IDCANCEL;
  };
  questions.tell = [this](const std::string& text, const std::string& caption) {
    // Unlike the question text, this text is decoded as a file-system name.
    QMessageBox::warning(this, FromLatin1(caption), Decoded(text));
  };
  // When ConfirmPaths refuses, the dialog stays open so the paths can be edited.
  if (ConfirmPaths(Paths(), questions)) QDialog::accept();
}

void ShowEditorOptions(QWidget* parent, const EditorOptions& options,
                       std::function<void(std::optional<EditorOptions>)> reply) {
  OpenModal<EditorOptionsDialog, EditorOptions>(new EditorOptionsDialog(parent, options), std::move(reply),
                                                [](EditorOptionsDialog* d) { return d->Options(); });
}

void ShowPathDialog(QWidget* parent, const PathSet& paths, std::function<void(std::optional<PathSet>)> reply) {
  OpenModal<PathDialog, PathSet>(new PathDialog(parent, paths), std::move(reply),
                                 [](PathDialog* d) { return d->Paths(); });
}

void ShowFontDialog(QWidget* parent, const LogFont& font, const std::string& title,
                    std::function<void(std::optional<LogFont>)> reply) {
  auto* dialog = new QFontDialog(FontOf(font), parent);
  dialog->setWindowTitle(FromLatin1(title));
  // Qt's own font dialog is used instead of the system's, seeded with FontOf(font).
  dialog->setOption(QFontDialog::DontUseNativeDialog);
  OpenModal<QFontDialog, LogFont>(dialog, std::move(reply),
                                  [](QFontDialog* d) { return LogFontOf(d->selectedFont()); });
}

QFont FontOf(const LogFont& f) {
  QFont font;
  // A face of "0" or an empty face keeps the default family.
  if (f.face != "0" && !f.face.empty()) font.setFamily(FromLatin1(f.face));
  // A record's height: below 0 the characters' height, above 0 the cell's.
  long long h = f.height < 0 ? -static_cast<long long>(f.height) : f.height;
  // A height of 0 keeps the default size; -12 gives 12 pixels and 200 is cut to 144.
  if (h != 0) font.setPixelSize(int(std::clamp<long long>(h, kMinPixels, kMaxPixels)));
  // A weight of 0 or less keeps the default; any other weight is clamped, so 1000 becomes 900.
  if (f.weight > 0) font.setWeight(QFont::Weight(std::clamp(f.weight, 100, 900)));
  font.setItalic(f.italic != 0);
  font.setUnderline(f.underline != 0);
  font.setStrikeOut(f.strike_out != 0);
  return font;
}

LogFont LogFontOf(const QFont& font) {
  LogFont f;
  // A font sized in points reports a pixel size of -1, so its metrics height stands in.
  int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
  // The height is stored as negative, which FontOf reads back as the same pixel size.
  f.height = -pixels;
  f.weight = int(font.weight());
  f.italic = font.italic();
  f.underline = font.underline();
  f.strike_out = font.strikeOut();
  // toLatin1 turns characters outside Latin-1 into '?', and the face is cut to kFaceMax
  // characters.
  f.face = font.family().toLatin1().toStdString().substr(0, LogFont::kFaceMax);
  // An empty family is stored as "0", which FontOf reads back as no face.
  if (f.face.empty()) f.face = "0";
  return f;
}

FontMetrics MeasureFont(const QFont& font) {
  QFontMetrics m(font);
  FontMetrics out;
  // Both values are at least 1, so a font that measures zero still yields usable metrics.
  out.text_height = std::max(1, m.height());
  out.average_char_width = std::max(1, m.averageCharWidth());
  return out;
}

}  // namespace tvx::gui
