// The Options menu's dialogs: Editor options (EDITOPTIONS), Configure Paths
// (PATHCONFIGURE) with its folder browser, and the font chooser for the
// editor and Setup fonts. Each opens window-modal over `parent` and
// answers once through `reply`. GUI thread.
#pragma once
#include <QDialog>
#include <QFont>
#include <array>
#include <functional>
#include <optional>

#include "host/config/log_font.h"
#include "host/shell/shell_dialogs.h"

class QCheckBox;
class QLineEdit;

namespace tvx::gui {

class EditorOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  EditorOptionsDialog(QWidget* parent, const EditorOptions& options);
  EditorOptions Options() const;
  QLineEdit* tab_size() const { return tab_size_; }
  QCheckBox* restore() const { return restore_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* tab_size_;
  QCheckBox* restore_;
};

class PathDialog : public QDialog {
  Q_OBJECT

 public:
  PathDialog(QWidget* parent, const PathSet& paths);
  PathSet Paths() const;
  QLineEdit* field(size_t k) const { return fields_[k]; }
  // Opens the folder browser for field k.
  void Browse(size_t k);

 public slots:
  // Checks the paths (ConfirmPaths) and closes only when they all exist.
  void accept() override;

 private:
  std::array<QLineEdit*, 4> fields_{};
};

void ShowEditorOptions(QWidget* parent, const EditorOptions& options,
                       std::function<void(std::optional<EditorOptions>)> reply);
void ShowPathDialog(QWidget* parent, const PathSet& paths, std::function<void(std::optional<PathSet>)> reply);
void ShowFontDialog(QWidget* parent, const LogFont& font, const std::string& title,
                    std::function<void(std::optional<LogFont>)> reply);

// The real font of a record and back. Sizes beyond what a screen shows are
// brought into range.
QFont FontOf(const LogFont& font);
LogFont LogFontOf(const QFont& font);
// Measures a font for the Setup dialogs' layout.
FontMetrics MeasureFont(const QFont& font);

}  // namespace tvx::gui
