/*
 * Lays out the runner window's widgets by hand from the font's metrics whenever the panel is
 * resized. The STDOUT list and any curve view share the output area, and the status bar spans the
 * bottom edge.
 */
#include "gui/runner_panel.h"

#include <QFontMetrics>
#include <algorithm>

namespace tvx::gui {

RunnerPanel::RunnerPanel(QWidget* parent)
    : QWidget(parent),
      headline_(new QLabel(this)),
      selector_label_(new QLabel(this)),
      selector_(new QComboBox(this)),
      stdout_list_(new StdoutView(this)),
      status_(new StatusBarView(this)) {
  for (auto& b : buttons_) {
    b = new QPushButton(this);
    // The buttons stay disabled until the view enables them from the model.
    b->setEnabled(false);
    b->setAutoDefault(false);
  }
  headline_->setAlignment(Qt::AlignCenter);
  selector_label_->setAlignment(Qt::AlignCenter);
  selector_label_->setBuddy(selector_);
  // Focus given to the panel goes to the first button.
  setFocusProxy(buttons_[0]);
}

// The average width of the letters, as the system measures a font for its
// dialogs: a font's own average often runs narrow for button labels.
RunnerPanel::Metrics RunnerPanel::FontMetrics() const {
  static const QString kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  QFontMetrics fm(font());
  // The letters' mean advance is rounded up: 530 pixels over 52 letters gives (530+51)/52 = 11.
  int w = (fm.horizontalAdvance(kLetters) + 51) / 52;
  // The larger of that mean and the font's own average is used, and never less than 1.
  return Metrics{std::max({1, w, fm.averageCharWidth()}), fm.height()};
}

QSize RunnerPanel::sizeHint() const {
  Metrics m = FontMetrics();
  // With w=8 and h=16, Row is 28 and StatusHeight 26, which gives a hint of 640 by 56+256+26 =
  // 338.
  return QSize(m.w * 80, m.Row() * 2 + m.h * 16 + m.StatusHeight());
}

QSize RunnerPanel::minimumSizeHint() const {
  Metrics m = FontMetrics();
  return QSize(m.w * 40 + m.Row() * 3, m.Row() * 3 + m.StatusHeight());
}

void RunnerPanel::Place() {
  Metrics m = FontMetrics();
  int row = m.Row();
  // Each button is ten characters wide; at w=8 the buttons are 80 pixels wide and start at x = 0,
  // 80, 160 and 240.
  for (int b = 0; b < kButtons; ++b) buttons_[size_t(b)]->setGeometry(m.w * 10 * b, 0, m.w * 10, row);
  headline_->setGeometry(m.w * 10, row, m.w * 40, row);
  selector_label_->setGeometry(m.w * 40, 0, row, row);
  // The selector takes the rest of the width, or 0 when the panel is narrower than its left edge.
  selector_->setGeometry(m.w * 40 + row, 0, std::max(0, width() - (m.w * 40 + row)), row);
  int status_top = height() - m.StatusHeight();
  status_->setGeometry(0, status_top, width(), m.StatusHeight());
  stdout_list_->setGeometry(OutputArea());
  if (curve_) curve_->setGeometry(OutputArea());
}

QRect RunnerPanel::OutputArea() const {
  Metrics m = FontMetrics();
  // The output area starts below two rows: the button row and the headline.
  int top = 2 * m.Row();
  return QRect(0, top, width(), std::max(0, height() - m.StatusHeight() - top));
}

CurveView* RunnerPanel::NewCurveView() {
  DropCurveView();
  curve_ = new CurveView(this);
  curve_->setGeometry(OutputArea());
  curve_->show();
  return curve_;
}

void RunnerPanel::DropCurveView() {
  if (!curve_) return;
  curve_->hide();
  // The view is hidden at once and deleted once control returns to the event loop; clearing curve_
  // at the same time keeps Place from touching it.
  curve_->deleteLater();
  curve_ = nullptr;
}

void RunnerPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Place();
}

}  // namespace tvx::gui
