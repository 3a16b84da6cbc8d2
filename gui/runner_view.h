// The view of one runner window, an MDI child whose model belongs to its
// runner thread: shows the model's controls from their snapshots and posts
// the user's input to them (a click as BM_CLICK, a selector choice as
// TVX_WM_USERSELECT). A shown curve window is followed through its display
// (each drawing handed over as the runner thread makes it); the curve
// window is told the size it is shown at (WM_SIZE) and the clicks on it.
// Closing the sub-window posts WM_CLOSE to the model, which asks the user;
// the view goes only once the model's window is destroyed. GUI thread.
#pragma once
#include <QMdiSubWindow>
#include <QPoint>
#include <QSize>

#include "gui/runner_panel.h"
#include "tarvix/wintypes.h"

namespace tvx::gui {

class RunnerView : public QMdiSubWindow {
  Q_OBJECT

 public:
  explicit RunnerView(HWND runner);
  ~RunnerView() override;

  HWND runner() const { return runner_; }
  RunnerPanel* panel() const { return panel_; }
  // Reads every control's state from the model.
  void Refresh();
  // The model's window is gone: the sub-window may close.
  void ModelGone();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  HWND Control(int id) const;
  void ShowButtons();
  void ShowSelector();
  // The curve window the model shows, or none.
  HWND ShownCurve() const;
  void FollowCurve(HWND curve);
  void TellCurveSize(QSize size);
  void ClickCurve(Qt::MouseButton button, QPoint at);

  HWND runner_;
  RunnerPanel* panel_;
  bool model_gone_ = false;
  HWND curve_ = 0;     // followed, shown in panel_->curve()
  QSize told_size_;    // the last WM_SIZE posted to it
};

}  // namespace tvx::gui
