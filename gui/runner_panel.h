// The runner window's controls as widgets, placed as the model places its
// controls: the four function-key buttons in one row, the F5 label and the
// output selector after them to the right edge, the headline below the
// row, the output area below that down to the status bar, which shows the
// STDOUT list or a curve window's drawing. Sizes follow the average
// character width and the height of the widgets' font. GUI thread.
#pragma once
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "gui/curve_view.h"
#include "gui/status_bar_view.h"
#include "gui/stdout_view.h"

namespace tvx::gui {

class RunnerPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kButtons = 4;

  explicit RunnerPanel(QWidget* parent = nullptr);

  QPushButton* button(int b) const { return buttons_[size_t(b)]; }
  QLabel* headline() const { return headline_; }
  QLabel* selector_label() const { return selector_label_; }
  QComboBox* selector() const { return selector_; }
  StdoutView* stdout_list() const { return stdout_list_; }
  // The drawing of the shown curve window, or none.
  CurveView* curve() const { return curve_; }
  // A fresh view for a newly shown curve window, in the output area: what
  // was handed to the one before can never reach it. The old one goes.
  CurveView* NewCurveView();
  void DropCurveView();
  StatusBarView* status() const { return status_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Metrics {
    int w, h;
    int Row() const { return h * 14 / 8; }
    int StatusHeight() const { return h * 12 / 8 + 2; }
  };
  Metrics FontMetrics() const;
  void Place();
  QRect OutputArea() const;

  std::array<QPushButton*, kButtons> buttons_{};
  QLabel* headline_;
  QLabel* selector_label_;
  QComboBox* selector_;
  StdoutView* stdout_list_;
  CurveView* curve_ = nullptr;
  StatusBarView* status_;
};

}  // namespace tvx::gui
